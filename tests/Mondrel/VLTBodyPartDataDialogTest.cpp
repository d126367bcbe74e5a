// The body part data dialog driven by messages: the part list's nine
// columns and its sorting, the ragdoll combo box offering the ragdolls made
// for this body part data, Delete removing parts from the dialog's copy only,
// and OK refused without a skeleton model.

#include "Mondrel/QRNForms/Character/VLTBodyPartDataDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Character/VLTBodyPart.h"
#include "QRNShared/QRNForms/Character/VLTBodyPartData.h"
#include "QRNShared/QRNForms/Character/VLTRagdoll.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Builds a plugin with one body part data, 0x9E0, of three parts and two ragdolls. Only
// WolfRagdoll names 0x9E0 in its TNAM; OtherRagdoll has no TNAM, so the combo box has something to
// leave out.
std::string BodyPartDialogPlugin() {
  FixtureBuilder b(false);
  auto part = [&](const char* name, const char* node, uint8_t type, uint8_t flags, uint8_t health) {
    // 0x3F800000 is the bit pattern of 1.0f, which the list later shows as 1.00. The single bytes
    // must stay in this order, flags before type before health, although the lambda takes type
    // first.
    std::string block = b.Sub().U32(0x3F800000).Get() + std::string(1, char(flags)) + std::string(1, char(type)) +
                        std::string(1, char(health)) + std::string(1, char(0xFF)) + std::string(1, char(100));
    // Pads the block with zeros to its full 84 bytes, so the fields not set above read as zero.
    block.resize(84, '\0');
    return b.Text("BPTN", name) + b.Text("BPNN", node) + b.Text("BPNT", node) +
           b.Sub().Chunk("BPND", block).Chunk("NAM1", std::string(1, '\0')).Chunk("NAM4", std::string(1, '\0')).Chunk("NAM5", "").Get();
  };
  auto word = [&](uint32_t value) { return b.Sub().U32(value).Get(); };
  // The parts are stored as Torso, Head, Eye, the reverse of their name order, so the list can
  // only start with Eye if the dialog sorts them.
  return b.File(
      b.Group(0, CodeOf("BPTD"),
              b.Record("BPTD", 0x9E0,
                       b.Text("EDID", "WolfBody") + part("Torso", "Bip01 Spine", 0, 0, 50) +
                           part("Head", "Bip01 Head", 1, VLTBodyPartBlock::kFlagSeverable, 20) +
                           part("Eye", "", 2, 0, 5))) +
      b.Group(0, CodeOf("RGDL"),
              b.Record("RGDL", 0x9E1, b.Text("EDID", "WolfRagdoll") + b.Sub().Chunk("TNAM", word(0x9E0)).Get()) +
                  b.Record("RGDL", 0x9E2, b.Text("EDID", "OtherRagdoll"))));
}

// Reads one cell through the list view's own message: the row goes in WPARAM and the column in
// iSubItem. The buffer starts zeroed, so a cell that yields no text gives an empty string.
std::string ItemText(HWND list, int item, int column) {
  char text[260] = {};
  LVITEMA lv = {};
  lv.iSubItem = column;
  lv.pszText = text;
  lv.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(item), reinterpret_cast<LPARAM>(&lv));
  return text;
}

// Sends the dialog the notification the list would send its parent. SendMessage returns only after
// the dialog has handled it, so callers can check the result at once. The header must be the first
// member of the larger structure the code calls for, such as NMLISTVIEW, because the receiver
// casts the pointer back to that structure.
void NotifyList(HWND dialog, HWND list, UINT code, NMHDR* header) {
  header->hwndFrom = list;
  header->idFrom = VLTBodyPartDataDialog::kPartList;
  header->code = code;
  SendMessageA(dialog, WM_NOTIFY, VLTBodyPartDataDialog::kPartList, reinterpret_cast<LPARAM>(header));
}

}  // namespace

TEST(VLTBodyPartDataDialogTest, ThePartListSortsAndDeletesOnTheCopyAndTheRagdollComboOffersItsRagdolls) {
  // Created before the dialog opens, so that the report made while opening is counted.
  ReportCapture capture;
  DataFolderScope data;
  data.WriteFile("Bodies.qdp", BodyPartDialogPlugin());
  data.Select({}, "Bodies.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  VLTBodyPartDataDialog::Install();
  auto* form = dynamic_cast<VLTBodyPartData*>(QRNForm::LookupByID(0x9E0));
  ASSERT_NE(form, nullptr);
  QRNDialog::OpenFormDialog(form, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(form);
  ASSERT_NE(dialog, nullptr);
  // Without a skeleton model the parts cannot be checked.
  EXPECT_EQ(capture.Count("No model to check against for body part data 'WolfBody'"), 1);

  HWND list = GetDlgItem(dialog, VLTBodyPartDataDialog::kPartList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(ListViewGetColumnCount(list), 9);
  // Sorted by name at first: Eye, Head, Torso.
  EXPECT_EQ(ItemText(list, 0, 0), "Eye");
  EXPECT_EQ(ItemText(list, 0, 2), "NONE");
  EXPECT_EQ(ItemText(list, 1, 1), "DismemberedLimb1 Head1");
  EXPECT_EQ(ItemText(list, 1, 4), "1.00");
  EXPECT_EQ(ItemText(list, 1, 5), "20");
  EXPECT_EQ(ItemText(list, 1, 7), "NONE");
  // Head was built with kFlagSeverable as its only flag, and the last column shows it as S.
  EXPECT_EQ(ItemText(list, 1, 8), "S");
  // The health column, then again the other way round.
  NMLISTVIEW click = {};
  // Health is 5 for Eye, 20 for Head and 50 for Torso, so the first click gives Eye, Head, Torso.
  // The second click on the same column reverses that and leaves Torso in row 0, the row deleted
  // below.
  click.iSubItem = 5;
  NotifyList(dialog, list, LVN_COLUMNCLICK, &click.hdr);
  EXPECT_EQ(ItemText(list, 0, 0), "Eye");
  EXPECT_EQ(ItemText(list, 2, 0), "Torso");
  NotifyList(dialog, list, LVN_COLUMNCLICK, &click.hdr);
  EXPECT_EQ(ItemText(list, 0, 0), "Torso");

  HWND combo = GetDlgItem(dialog, VLTBodyPartDataDialog::kRagdollCombo);
  // One of the two entries is WolfRagdoll and the other is not OtherRagdoll. The -1 passed to the
  // searches below makes them start at the top of the combo box.
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
  EXPECT_NE(SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("WolfRagdoll")), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("OtherRagdoll")), CB_ERR);

  // Delete removes the selected part from the dialog's copy.
  ListViewSelectItem(list, 0, false);
  NMLVKEYDOWN key = {};
  key.wVKey = VK_DELETE;
  NotifyList(dialog, list, LVN_KEYDOWN, &key.hdr);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  // The list is down to two rows while the form still has its three parts: an edit stays in the
  // dialog's copy until OK.
  EXPECT_EQ(form->GetPartCount(), 3u);

  // OK without a skeleton model warns and commits the dialog's copy.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  // The missing model brings a report but does not stop OK: the dialog is gone afterwards and the
  // form has two parts.
  EXPECT_EQ(capture.Count("No model selected for body part data 'WolfBody'"), 1);
  EXPECT_EQ(QRNDialog::FindFormDialog(form), nullptr);
  QRNDialog::CloseAllFormDialogs();
  EXPECT_EQ(form->GetPartCount(), 2u);
}
