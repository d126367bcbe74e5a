// The actor base data page on a harness dialog: a loaded NPC's level,
// offsets, flags and factions fill its controls, and edits read back into
// the NPC are what the saved record holds.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/FormComponents/QRNActorBaseDataDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// The fixture writes its records under these IDs and the test looks the loaded forms up by them.
constexpr uint32_t kPageNpcID = 0x9D0;
constexpr uint32_t kPageFactionID = 0x9D1;

// An NPC at level 12, unique, health offset 30, speed 110, in one faction at rank 2.
std::string ActorPagePlugin(FixtureBuilder& b, uint16_t level, uint32_t flags) {
  // ACBS is a 32-bit flag word followed by ten 16-bit values, 24 bytes in all. The level is the
  // third of these values, the speed the sixth and the health offset the ninth.
  const std::string acbs = b.Sub().U32(flags).U16(0).U16(0).U16(level).U16(0).U16(0).U16(110).U16(35).U16(0).U16(30)
                               .U16(0).Get();
  // The NPC's SNAM chunk names the faction by its ID, followed by the rank, both as 32-bit values.
  // The ID must match the FACT record in the first group for the faction row to resolve.
  return b.File(b.Group(0, CodeOf("FACT"), b.Record("FACT", kPageFactionID, b.Text("EDID", "Town"))) +
                b.Group(0, CodeOf("NPC_"),
                        b.Record("NPC_", kPageNpcID,
                                 b.Text("EDID", "Anna") +
                                     b.Sub()
                                         .Chunk("ACBS", acbs)
                                         .Chunk("SNAM", b.Sub().U32(kPageFactionID).U32(2).Get())
                                         .Get())));
}

// The procedure routes nothing to the NPC, so the test calls the load and read methods itself.
// TRUE for WM_INITDIALOG leaves the initial focus to the dialog manager.
INT_PTR CALLBACK ActorPageProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// Builds a dialog in memory with the controls the test reads and edits, found by their IDs.
HWND OpenActorPage() {
  Win32DialogTemplate page;
  page.caption = "Actor base data harness";
  page.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  page.cx = 300;
  page.cy = 200;
  int y = 5;
  // Captures y by reference, so controls stack downwards with a gap of 2: the edits start at 5,
  // 19, 33 and so on, the checkbox at 117 and the list at 131.
  auto add = [&](int id, const char* className, uint32_t style) {
    Win32DialogItem item;
    item.id = id;
    item.className = className;
    item.style = WS_VISIBLE | style;
    item.x = 5;
    item.y = y;
    item.cx = 120;
    item.cy = id == 1088 ? 60 : 12;
    y += item.cy + 2;
    page.items.push_back(item);
  };
  for (int id : {1063, 1064, 1065, 5305, 5304, 1024, 1013, 1066}) add(id, "Edit", ES_AUTOHSCROLL);
  add(1181, "Button", BS_AUTOCHECKBOX);
  add(1088, "SysListView32", LVS_REPORT);
  return CreateDialogIndirectParamA(nullptr, &page, nullptr, &ActorPageProc, 0);
}

// Reads at most 63 characters. The zeroed buffer makes a missing control read as an empty string.
std::string Text(HWND dialog, int id) {
  char text[64] = {};
  GetDlgItemTextA(dialog, id, text, int(sizeof text));
  return text;
}

}  // namespace

TEST(ActorBaseDataPage, ALoadedNPCsDataFillsThePageAndEditsAreSaved) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  data.WriteFile("People.qdp", ActorPagePlugin(b, 12, QRNActorBaseData::kUnique));
  data.Select({}, "People.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  QRNActorBaseDataDialog::Install();
  auto* npc = dynamic_cast<QRNNPC*>(QRNForm::LookupByID(kPageNpcID));
  ASSERT_NE(npc, nullptr);
  HWND page = OpenActorPage();
  ASSERT_NE(page, nullptr);
  // The qualified name calls the actor base component's own LoadDialog, without virtual dispatch
  // to an override in the NPC.
  npc->QRNActorBaseData::LoadDialog(page);
  EXPECT_EQ(Text(page, 1063), "12");
  EXPECT_EQ(Text(page, 1024), "30");
  EXPECT_EQ(Text(page, 1013), "110");
  EXPECT_EQ(IsDlgButtonChecked(page, 1181), BST_CHECKED);
  HWND factions = GetDlgItem(page, 1088);
  ASSERT_EQ(SendMessageA(factions, LVM_GETITEMCOUNT, 0, 0), 1);
  LVITEMA item = {};
  // Asks for the row's lParam alone. The zeroed struct selects row 0, and the parameter holds the
  // faction's form pointer.
  item.mask = LVIF_PARAM;
  SendMessageA(factions, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(reinterpret_cast<QRNForm*>(item.lParam), QRNForm::LookupByID(kPageFactionID));
  // Level 15, not unique: read back into the NPC and saved.
  SetDlgItemTextA(page, 1063, "15");
  CheckDlgButton(page, 1181, BST_UNCHECKED);
  // Both reads take their values from the controls, so they have to run before the window is
  // destroyed.
  npc->ReadStatControls(page);
  npc->QRNActorBaseData::GetComponentDialog(page);
  // The harness page has no form dialog around it to free what the page attached.
  QRNDialog::DestroyExtraList(page);
  DestroyWindow(page);
  EXPECT_EQ(npc->GetLevelField(), 15);
  ASSERT_TRUE(data->Save(nullptr));
  FixtureBuilder e(false);
  // The expected chunk differs from the loaded one in two places: the flags go from unique to 0
  // and the level from 12 to 15. Speed 110, the 35 and health offset 30 must come through the edit
  // unchanged.
  const std::string acbs = e.Sub()
                               .Chunk("ACBS", e.Sub().U32(0).U16(0).U16(0).U16(15).U16(0).U16(0).U16(110).U16(35).U16(0)
                                                  .U16(30).U16(0).Get())
                               .Get();
  EXPECT_NE(data.ReadFile("People.qdp").find(acbs), std::string::npos);
}
