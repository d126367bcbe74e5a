// The impact data's dialog (3288) and the impact data set's (3289) on the
// editor's own resources: both read back their forms and OK on an untouched
// dialog changes nothing; the set's list maps the selected rows through the
// form picker (Insert), removes their pairs (Delete) and fills every row from
// the first one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/QRNForms/Gameplay/VLTImpactDataSet_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTImpactData_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "ModalDialogScript.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTImpactData.h"
#include "QRNShared/QRNForms/Gameplay/VLTImpactDataSet.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"

#include "Platform/Win32/Win32.h"

namespace {

using Rows = std::vector<std::string>;

// The message takes the row in wParam, and the column and the buffer in the item structure. The
// buffer starts empty, so a cell that yields nothing reads as the empty string.
std::string CellText(HWND list, int row, int column) {
  char text[260] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// Each row as "material=impact data" (the editor IDs of columns 0 and 2).
Rows Pairs(HWND list) {
  // Rows come in the order the list shows them, so comparing the result checks the sorting as
  // well. A material without impact data ends in a dash, as in "Stone=-".
  Rows rows;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) rows.push_back(CellText(list, row, 0) + "=" + CellText(list, row, 2));
  return rows;
}

// Builds the notification a list view sends its parent for a key press and delivers it straight to
// the dialog. It names no row: the handler works on the selection, so the row has to be selected
// first.
void Key(HWND dialog, int list, WORD key) {
  NMLVKEYDOWN down{};
  down.hdr.hwndFrom = GetDlgItem(dialog, list);
  down.hdr.idFrom = UINT_PTR(list);
  down.hdr.code = LVN_KEYDOWN;
  down.wVKey = key;
  SendMessageA(dialog, WM_NOTIFY, WPARAM(list), LPARAM(&down));
}

// Stands in for the message box. The context pointer must be a Rows, to which the box is added as
// "caption: text", so a test can check both that a question came and how it was worded.
int AnswerYes(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
  static_cast<Rows*>(context)->push_back(std::string(caption) + ": " + text);
  return IDYES;
}

// Material types Wood and Stone (listed Stone, Wood), impact data Sparks and
// Dust (Sparks with the texture set Scorch, its own decal data), a set that
// maps Wood to Dust.
class ImpactDataDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    FixtureBuilder b(false);
    // Both impact data share these bytes. The dialog test reads orientation 1, angle 30 and sound
    // level 3 back from them.
    const std::string ipct = b.Sub()
                                 .Chunk("DATA", b.Sub().U32(FixtureBuilder::Bits(0.5f)).U32(1)
                                                    .U32(FixtureBuilder::Bits(30.0f)).U32(FixtureBuilder::Bits(8.0f))
                                                    .U32(3).U32(0x00000400).Get())
                                 .Get();
    // Seven floats, four raw bytes and one 32-bit word: 28 + 4 + 4 = 36 bytes.
    Layout decalBytes = b.Sub();
    for (float value : {8.0f, 32.0f, 8.0f, 32.0f, 32.0f, 4.0f, 1.0f}) decalBytes.U32(FixtureBuilder::Bits(value));
    const std::string decal =
        b.Sub().Chunk("DODT", decalBytes.Raw(std::string("\x04\0\0\0", 4)).U32(0x00102030).Get()).Get();
    // Records refer to one another by form ID: Sparks names the texture set 0x940, and the set's
    // pair 0x930, 0x933 maps Wood to Dust. Stone, 0x931, has no pair, which the list has to show
    // as a gap.
    m_data.WriteFile(
        "Impacts.qdp",
        b.File(b.Group(0, CodeOf("TXST"), b.Record("TXST", 0x940, b.Text("EDID", "Scorch") +
                                                                      b.Sub().Chunk("OBND", std::string(12, '\0')).Get())) +
               b.Group(0, CodeOf("MATT"), b.Record("MATT", 0x930, b.Text("EDID", "Wood")) +
                                              b.Record("MATT", 0x931, b.Text("EDID", "Stone"))) +
               b.Group(0, CodeOf("IPCT"),
                       b.Record("IPCT", 0x932, b.Text("EDID", "Sparks") + ipct + decal +
                                                   b.Sub().Chunk("DNAM", b.Sub().U32(0x940).Get()).Get()) +
                           b.Record("IPCT", 0x933, b.Text("EDID", "Dust") + ipct + decal)) +
               b.Group(0, CodeOf("IPDS"),
                       b.Record("IPDS", 0x934, b.Text("EDID", "Impacts") +
                                                   b.Sub().Chunk("PNAM", b.Sub().U32(0x930).U32(0x933).Get()).Get()))));
    m_data.Select({}, "Impacts.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
  }
  // Runs before m_data is destroyed, so the dialogs are gone before the data they were opened on.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  static HWND Open(QRNForm* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }

  DataFolderScope m_data;
};

}  // namespace

TEST_F(ImpactDataDialogs, TheImpactDataDialogReadsBackItsFormAndOKChangesNothing) {
  auto* sparks = dynamic_cast<VLTImpactData*>(QRNForm::LookupByID(0x932));
  ASSERT_NE(sparks, nullptr);
  EXPECT_EQ(QRNDialog::GetDialogTemplateForFormType(sparks->GetFormType()), VLTImpactDataEditor::kResource);
  // The saved sub-records are the yardstick: a saved field that the dialog reads or writes back
  // differently would change them.
  const std::string before = world_record_test::SavedSubRecords(*sparks);
  HWND dialog = Open(sparks);
  ASSERT_NE(dialog, nullptr);
  HWND textureSets = GetDlgItem(dialog, VLTImpactDataEditor::kTextureSetCombo);
  EXPECT_EQ(ComboBoxGetSelectedData(textureSets), QRNForm::LookupByID(0x940));
  // This combo and the two after it carry plain numbers as item data, cast to pointers, where the
  // texture set combo carries the form itself.
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(dialog, VLTImpactDataEditor::kOrientationCombo)),
            reinterpret_cast<void*>(uintptr_t(1)));
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(dialog, VLTImpactDataEditor::kSoundLevelCombo)),
            reinterpret_cast<void*>(uintptr_t(3)));
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(dialog, VLTImpactDataEditor::kResultCombo)),
            reinterpret_cast<void*>(uintptr_t(4)));
  EXPECT_NEAR(GetDlgItemFloat(dialog, VLTImpactDataEditor::kAngleEdit), 30.0f, 1e-4f);
  EXPECT_EQ(IsDlgButtonChecked(dialog, VLTImpactDataEditor::kOwnDecalBox), BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(world_record_test::SavedSubRecords(*sparks), before);
}

TEST_F(ImpactDataDialogs, TheSetsListInsertsDeletesAndFillsFromTheFirstRow) {
  auto* set = dynamic_cast<VLTImpactDataSet*>(QRNForm::LookupByID(0x934));
  ASSERT_NE(set, nullptr);
  QRNForm* wood = QRNForm::LookupByID(0x930);
  QRNForm* stone = QRNForm::LookupByID(0x931);
  QRNForm* sparks = QRNForm::LookupByID(0x932);
  QRNForm* dust = QRNForm::LookupByID(0x933);
  EXPECT_EQ(QRNDialog::GetDialogTemplateForFormType(set->GetFormType()), VLTImpactDataSetEditor::kResource);
  const std::string before = world_record_test::SavedSubRecords(*set);
  // Opened and closed with OK untouched: the same record.
  HWND dialog = Open(set);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, VLTImpactDataSetEditor::kMaterialList);
  // Wood was written to the file first, yet Stone leads: the list is sorted by editor ID. The row
  // numbers used below, 0 for Stone and 1 for Wood, rest on that.
  EXPECT_EQ(Pairs(list), (Rows{"Stone=-", "Wood=Dust"}));
  EXPECT_EQ(CellText(list, 1, 1), "00000930");
  EXPECT_EQ(CellText(list, 1, 3), "00000933");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(world_record_test::SavedSubRecords(*set), before);

  dialog = Open(set);
  ASSERT_NE(dialog, nullptr);
  // The first dialog was closed with OK, so the list handle has to be fetched again from the new
  // one.
  list = GetDlgItem(dialog, VLTImpactDataSetEditor::kMaterialList);
  // Insert over the selected Stone row: the picker lists Dust, Sparks; Sparks is chosen.
  ListViewSelectItem(list, 0, false);
  {
    // The picker is modal: the Insert below does not return until it closes. The script that
    // chooses Sparks must therefore be in place before the key is sent.
    ModalDialogScript pick({[](HWND picker) {
      HWND rows = GetDlgItem(picker, QRNDialog::kFormPickerList);
      ListViewSelectItem(rows, ListViewFindItemByText(rows, "Sparks"), false);
      SendMessageA(picker, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    }});
    Key(dialog, VLTImpactDataSetEditor::kMaterialList, VK_INSERT);
    EXPECT_EQ(pick.Opened(), 1);
  }
  EXPECT_EQ(Pairs(list), (Rows{"Stone=Sparks", "Wood=Dust"}));
  // Delete over the selected Wood row removes its pair.
  ListViewSelectItem(list, 1, false);
  Key(dialog, VLTImpactDataSetEditor::kMaterialList, VK_DELETE);
  EXPECT_EQ(Pairs(list), (Rows{"Stone=Sparks", "Wood=-"}));
  // The first row's impact data goes to every other row once the question is answered Yes.
  Rows boxes;
  // Without the hook the question would wait for a user. It is taken off again right after the
  // click, since it points at the local boxes.
  Win32SetMessageBoxHook(&AnswerYes, &boxes);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VLTImpactDataSetEditor::kFillButton, BN_CLICKED), 0);
  Win32SetMessageBoxHook(nullptr, nullptr);
  EXPECT_EQ(boxes, (Rows{"Confirm: This will auto-populate the list from the first entry. Are you sure?"}));
  EXPECT_EQ(Pairs(list), (Rows{"Stone=Sparks", "Wood=Sparks"}));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  // The list shows the edits at once; the set itself is looked at after OK, when both materials
  // have to map to Sparks.
  EXPECT_EQ(set->GetImpactData(stone), sparks);
  EXPECT_EQ(set->GetImpactData(wood), sparks);
  EXPECT_EQ(set->GetEntries().size(), 2u);
  EXPECT_NE(dust, nullptr);
}
