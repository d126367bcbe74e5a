// The outfit (3380), container (145) and levelled character (168) and spell
// (3250) dialogs on the editor's own resources: forms dropped on the outfit
// list join only when they are armour or lists of armour, the header sorts
// and Delete removes; the container's label weighs its items without the
// deleted ones; an NPC whose template is a levelled list is refused by the
// levelled character's list with "Can't drop"; the spell list's combo offers
// spells and levelled spells.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/QRNForms/Objects/QRNObjectCONT_Editor.h"
#include "Mondrel/QRNForms/Objects/VLTOutfit_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormComponents/PageTestSupport.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Objects/QRNLevCharacter.h"
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"
#include "QRNShared/QRNForms/Objects/VLTOutfit.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

// Builds a small plugin from the IDs below, loads it afresh for each test and drives the real
// dialogs with the window messages that clicks, keys and drops would send. A test opens a dialog
// by form ID, acts on it, reads the controls back as text and, after OK, looks at the form itself.
// Drops go through the editor's shared drag group, which has to be filled before the dialog is
// told to take it. The numbers in the plugin's records reappear in the expected rows and labels,
// so the two must be changed together.
constexpr uint32_t kHelmetID = 0x8E0;
constexpr uint32_t kBootsID = 0x8E1;
constexpr uint32_t kCupID = 0x8E2;
constexpr uint32_t kCupListID = 0x8E3;
constexpr uint32_t kArmorListID = 0x8E4;
constexpr uint32_t kOutfitID = 0x8E5;
constexpr uint32_t kChestID = 0x8E6;
constexpr uint32_t kActorsID = 0x8E7;
constexpr uint32_t kSpellsID = 0x8E8;
constexpr uint32_t kSparkID = 0x8E9;

// One list entry of twelve bytes (2 + 2 + 4 + 2 + 2), with the form ID at offset 4. It has to
// follow ListHead in a record.
std::string Entry(FixtureBuilder& b, uint32_t form) {
  return b.Sub().Chunk("LVLO", b.Sub().U16(1).U16(0).U32(form).U16(1).U16(0).Get()).Get();
}

// The part shared by the levelled character, item and spell lists. Used without an Entry it gives
// an empty list, as for "Bandits", so a row found there later must come from a drop.
std::string ListHead(FixtureBuilder& b) {
  return b.Sub()
      .Chunk("OBND", std::string(12, '\0'))
      .Chunk("LVLD", std::string(1, '\0'))
      .Chunk("LVLF", std::string(1, '\0'))
      .Get();
}

// Two armour pieces, a cup of weight 2.5, a list of cups and one of boots, an
// outfit with the helmet, a chest with three cups and the boots, a levelled
// character list and a levelled spell list of one spell.
std::string ListDialogsPlugin(FixtureBuilder& b) {
  // The parameter type takes an array of exactly five characters, so a signature that is not four
  // letters and a terminator does not compile.
  const auto group = [&](const char (&signature)[5], const std::string& records) {
    return b.Group(0, CodeOf(signature), records);
  };
  // U32 writes integers, so the weight goes in as the bit pattern of the float, after a four-byte
  // zero.
  const std::string cupData = b.Sub()
                                  .Chunk("OBND", std::string(12, '\0'))
                                  .Chunk("DATA", b.Sub().U32(0).U32(FixtureBuilder::Bits(2.5f)).Get())
                                  .Get();
  // COCT holds 2 because two CNTO chunks follow; adding an item means raising it. The cups weigh 3
  // x 2.5 = 7.5 and DATA ends with 40.0, right after a single flag byte: the two numbers of the
  // container's label.
  const std::string chest = b.Sub()
                                .Chunk("OBND", std::string(12, '\0'))
                                .Chunk("COCT", b.Sub().U32(2).Get())
                                .Chunk("CNTO", b.Sub().U32(kCupID).U32(3).Get())
                                .Chunk("CNTO", b.Sub().U32(kBootsID).U32(1).Get())
                                .Chunk("DATA", std::string(1, '\0') + b.Sub().U32(FixtureBuilder::Bits(40.0f)).Get())
                                .Get();
  // CupList and ArmorList differ only in name and in the form of their one entry, a cup or the
  // boots. That entry alone decides which of them the outfit takes.
  return b.File(
      group("SPEL", b.Record("SPEL", kSparkID, b.Text("EDID", "Spark"))) +
      group("ARMO", b.Record("ARMO", kHelmetID, b.Text("EDID", "Helmet") + FreshArmorSubRecords(b)) +
                        b.Record("ARMO", kBootsID, b.Text("EDID", "Boots") + FreshArmorSubRecords(b))) +
      group("MISC", b.Record("MISC", kCupID, b.Text("EDID", "Cup") + cupData)) +
      group("CONT", b.Record("CONT", kChestID, b.Text("EDID", "Chest") + chest)) +
      group("LVLN", b.Record("LVLN", kActorsID, b.Text("EDID", "Bandits") + ListHead(b))) +
      group("LVLI", b.Record("LVLI", kCupListID, b.Text("EDID", "CupList") + ListHead(b) + Entry(b, kCupID)) +
                        b.Record("LVLI", kArmorListID,
                                 b.Text("EDID", "ArmorList") + ListHead(b) + Entry(b, kBootsID))) +
      group("LVSP", b.Record("LVSP", kSpellsID, b.Text("EDID", "Spells") + ListHead(b) + Entry(b, kSparkID))) +
      group("OTFT", b.Record("OTFT", kOutfitID,
                             b.Text("EDID", "Outfit") + b.Sub().Chunk("INAM", b.Sub().U32(kHelmetID).Get()).Get())));
}

// Gives each test freshly loaded forms, so a test may edit or delete them without touching the
// next one.
class ListDialogsTest : public ::testing::Test {
 protected:
  // A failed load is a fatal failure here, so the test body is skipped and need not check that the
  // forms exist.
  void SetUp() override {
    RegisterEditorDialogs();
    FixtureBuilder b(false);
    m_data.WriteFile("ListDialogs.qdp", ListDialogsPlugin(b));
    m_data.Select({}, "ListDialogs.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
  }
  // Runs before the fixture's members are destroyed, so dialogs left open by a failed ASSERT close
  // while the data folder is still in place. The drag group is reached through a static accessor
  // and would carry its forms into the next test.
  void TearDown() override {
    ObjectWindow::GetDragGroup().Clear(false);
    QRNDialog::CloseAllFormDialogs();
  }
  // Null means either that no form has this ID or that no dialog was found for it, so one check by
  // the caller covers both.
  static HWND Open(uint32_t formID) {
    QRNForm* form = QRNForm::LookupByID(formID);
    if (form == nullptr) return nullptr;
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }
  // Reads the cells from the top row down, so the same helper checks both the contents and the
  // sort order.
  static std::vector<std::string> Rows(HWND list, int column) {
    std::vector<std::string> rows;
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      // Cleared for each row, so a cell without text reads as empty and not as the row above. Text
      // is cut at 127 characters.
      char text[128] = {};
      LVITEMA item{};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), LPARAM(&item));
      rows.emplace_back(text);
    }
    return rows;
  }
  // Plays the end of a drag. The group is filled first, because the message carries just the
  // point; the point may be a local, as SendMessage returns only after the dialog has handled it.
  static void Drop(HWND dialog, HWND list, std::vector<QRNForm*> forms) {
    SetDragGroup(std::move(forms));
    POINT point = page_test::CentreOf(list);
    SendMessageA(dialog, kTakeDragGroupMessage, 0, LPARAM(&point));
  }

  // Declared before the data folder, hence constructed first and destroyed last, so it is there
  // for the whole life of the loaded data.
  ReportCapture m_capture;
  DataFolderScope m_data;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(ListDialogsTest, TheOutfitTakesDroppedArmourAndArmourListsOnlySortsByHeaderAndDeletes) {
  HWND dialog = Open(kOutfitID);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, VLTOutfitEditor::kItemList);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Rows(list, 0), Strings({"Helmet"}));
  EXPECT_EQ(Rows(list, 1), Strings({"(000008E0)"}));
  // While dragging, the list takes armour and levelled item lists.
  EXPECT_EQ(SendMessageA(dialog, QRNDialog::kAcceptsFormDropMessage, kFormTypeARMO, LPARAM(list)), 1);
  // The question carries the type alone, so CupList would pass here too. What a list holds is
  // judged at the drop.
  EXPECT_EQ(SendMessageA(dialog, QRNDialog::kAcceptsFormDropMessage, kFormTypeLVLI, LPARAM(list)), 1);
  EXPECT_EQ(SendMessageA(dialog, QRNDialog::kAcceptsFormDropMessage, kFormTypeMISC, LPARAM(list)), 0);
  // The list of cups and the helmet already worn add nothing.
  Drop(dialog, list,
       {QRNForm::LookupByID(kCupListID), QRNForm::LookupByID(kHelmetID), QRNForm::LookupByID(kArmorListID),
        QRNForm::LookupByID(kBootsID)});
  // ArmorList was dropped ahead of Boots, and Helmet was there first, yet the rows stand by editor
  // ID. The list is thus already ascending on column 0, which is why the first click on that
  // header turns it round.
  EXPECT_EQ(Rows(list, 0), Strings({"ArmorList", "Boots", "Helmet"}));
  // The editor ID header once: descending; the ID header: by form ID.
  NMLISTVIEW click{};
  click.hdr = {list, UINT_PTR(VLTOutfitEditor::kItemList), UINT(LVN_COLUMNCLICK)};
  click.iSubItem = 0;
  SendMessageA(dialog, WM_NOTIFY, WPARAM(VLTOutfitEditor::kItemList), LPARAM(&click));
  EXPECT_EQ(Rows(list, 0), Strings({"Helmet", "Boots", "ArmorList"}));
  // Another column starts ascending and does not inherit the descending order; descending IDs
  // would put ArmorList first.
  click.iSubItem = 1;
  SendMessageA(dialog, WM_NOTIFY, WPARAM(VLTOutfitEditor::kItemList), LPARAM(&click));
  EXPECT_EQ(Rows(list, 0), Strings({"Helmet", "Boots", "ArmorList"}));  // 8E0, 8E1, 8E4
  // Delete removes the selected row.
  ListViewSelectItem(list, 1, false);
  NMLVKEYDOWN key{};
  key.hdr = {list, UINT_PTR(VLTOutfitEditor::kItemList), UINT(LVN_KEYDOWN)};
  key.wVKey = VK_DELETE;
  // The notification names a key and no row, so the row must be selected beforehand. Row 1 is
  // Boots in the order by form ID.
  SendMessageA(dialog, WM_NOTIFY, WPARAM(VLTOutfitEditor::kItemList), LPARAM(&key));
  EXPECT_EQ(Rows(list, 0), Strings({"Helmet", "ArmorList"}));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  auto* outfit = dynamic_cast<VLTOutfit*>(QRNForm::LookupByID(kOutfitID));
  ASSERT_NE(outfit, nullptr);
  // The levelled list is stored as itself, not as the boots inside it, and the items keep the
  // order of the rows last shown.
  EXPECT_EQ(outfit->GetItems(),
            std::vector<QRNForm*>({QRNForm::LookupByID(kHelmetID), QRNForm::LookupByID(kArmorListID)}));
}

TEST_F(ListDialogsTest, TheContainerLabelWeighsTheItemsLeavingDeletedOnesOut) {
  // Checks the format by itself with the numbers the dialog must show next, so a failure tells
  // wrong text from wrong weighing.
  EXPECT_EQ(QRNObjectCONTEditor::FormatWeightLabel(7.5f, 40.0f), "物品负重: 7.50 / 40.00");
  HWND dialog = Open(kChestID);
  ASSERT_NE(dialog, nullptr);
  char text[260] = {};
  GetDlgItemTextA(dialog, QRNObjectCONTEditor::kWeightLabel, text, sizeof text);
  EXPECT_STREQ(text, "物品负重: 7.50 / 40.00");  // three cups of 2.5, weightless boots
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  // A deleted cup weighs nothing.
  QRNForm* cup = QRNForm::LookupByID(kCupID);
  // The flag is added to those the cup already has.
  cup->SetFlags(cup->GetFlags() | QRNForm::kFlagDeleted);
  dialog = Open(kChestID);
  ASSERT_NE(dialog, nullptr);
  SetDlgItemTextA(dialog, QRNWeightForm::kWeightControl, "12.5");
  // After this message the second number comes from the text in the weight box, not yet stored in
  // the form, so 12.50 replaces 40.00. The three cups now count nothing and the boots never did,
  // hence 0.00.
  SendMessageA(dialog, QRNObjectCONTEditor::kShowWeightMessage, 0, 0);
  GetDlgItemTextA(dialog, QRNObjectCONTEditor::kWeightLabel, text, sizeof text);
  EXPECT_STREQ(text, "物品负重: 0.00 / 12.50");
  // OK keeps the flags shown and reads the respawn box back.
  CheckDlgButton(dialog, QRNObjectCONTEditor::kRespawnsCheck, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  auto* chest = dynamic_cast<QRNObjectCONT*>(QRNForm::LookupByID(kChestID));
  // The plugin's flag byte is zero, so the ticked box must account for the whole value.
  EXPECT_EQ(chest->GetContainerFlags(), QRNObjectCONT::kFlagRespawns);
  EXPECT_FLOAT_EQ(chest->GetWeight(), 12.5f);
}

TEST_F(ListDialogsTest, TheLevelledCharacterListRefusesAnNPCWithALevelledTemplate) {
  HWND dialog = Open(kActorsID);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, QRNLeveledList::kListControl);
  ASSERT_NE(list, nullptr);
  EXPECT_NE(GetDlgItem(dialog, 2420), nullptr);  // the list's model
  EXPECT_EQ(SendMessageA(dialog, QRNDialog::kAcceptsFormDropMessage, kFormTypeNPC_, LPARAM(list)), 1);
  EXPECT_EQ(SendMessageA(dialog, QRNDialog::kAcceptsFormDropMessage, kFormTypeARMO, LPARAM(list)), 0);
  // Both NPCs are locals with IDs the plugin does not use. They reach the dialog only as pointers
  // in the drag group.
  QRNNPC boss;
  boss.SetFormID(0x8F0, false);
  boss.SetEditorID("Boss");
  boss.QRNActorBaseData::SetTemplate(QRNForm::LookupByID(kActorsID));
  QRNNPC guard;
  guard.SetFormID(0x8F1, false);
  guard.SetEditorID("Guard");
  // Has to exist before the drop, whose message box it records.
  MessageBoxRecorder boxes;
  Drop(dialog, list, {&boss, &guard});
  // One box for two NPCs: refusing the boss does not stop the guard behind it from joining.
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text,
            "This npc can't be added to the list, because it has a leveled template in its hierarchy.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Can't drop");
  EXPECT_EQ(Rows(list, 2), Strings({"Guard"}));
  // Closes the dialog while the guard still exists; the locals end with the test body, before
  // TearDown runs.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}

TEST_F(ListDialogsTest, TheLevelledSpellListOffersSpellsThenLevelledSpells) {
  HWND dialog = Open(kSpellsID);
  ASSERT_NE(dialog, nullptr);
  HWND combo = GetDlgItem(dialog, QRNLeveledList::kObjectControl);
  ASSERT_NE(combo, nullptr);
  // One spell and one levelled list. The second is the very list being edited, so it is offered in
  // its own combo.
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(ComboBoxGetItemData(combo, 0), QRNForm::LookupByID(kSparkID));
  EXPECT_EQ(ComboBoxGetItemData(combo, 1), QRNForm::LookupByID(kSpellsID));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}
