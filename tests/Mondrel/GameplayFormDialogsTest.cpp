// The list form's (3274) and the colour form's (5521) dialogs on the editor's
// own resources, driven through window messages: the list's columns and
// rows and member menu, moving members by buttons and arrow keys (nothing past the ends),
// Delete, dropped forms joining once; the colour form's colour and playable
// flag read back on OK.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/QRNForms/Gameplay/VLTColorForm_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTListForm_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTColorForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

// Loads a small plugin written through m_data and drives the dialogs by sending messages straight
// to their windows. Two tests open a dialog on a form that SetUp found, change it step by step,
// and read the form after OK; the sorting test calls the row comparison directly and opens no
// window. SendMessageA returns only once the dialog has handled the message, so a result can be
// checked on the next line.
class GameplayFormDialogsTest : public ::testing::Test {
 protected:
  // The editors are installed before any dialog opens. A failed ASSERT here ends SetUp, and gtest
  // then skips the test body, so the tests may use both form pointers unchecked.
  void SetUp() override {
    VLTListFormEditor::Install();
    VLTColorFormEditor::Install();
    FixtureBuilder b(false);
    const auto word = [&b](uint32_t value) { return b.Sub().U32(value).Get(); };
    std::string members;
    // One LNAM chunk per member, in the order the list must load them: the tests count on Alpha at
    // index 0 and Gamma at index 2.
    for (uint32_t id : {0x901u, 0x902u, 0x903u}) members += b.Sub().Chunk("LNAM", word(id)).Get();
    // Delta (0x904) is loaded but left out of the list, so the drop has a form to add. The colour
    // 0x00203080 has a different value in each byte, with red 0x80 lowest, so mixed-up channels
    // would show.
    m_data.WriteFile(
        "Gameplay.qdp",
        b.File(b.Group(0, CodeOf("KYWD"), b.Record("KYWD", 0x901, b.Text("EDID", "Alpha")) +
                                              b.Record("KYWD", 0x902, b.Text("EDID", "Beta")) +
                                              b.Record("KYWD", 0x903, b.Text("EDID", "Gamma")) +
                                              b.Record("KYWD", 0x904, b.Text("EDID", "Delta"))) +
               b.Group(0, CodeOf("FLST"), b.Record("FLST", 0x910, b.Text("EDID", "Greek") + members)) +
               b.Group(0, CodeOf("CLFM"),
                       b.Record("CLFM", 0x920, b.Text("EDID", "Auburn") + b.Sub().Chunk("CNAM", word(0x00203080))
                                                                              .Chunk("FNAM", word(0)).Get()))));
    m_data.Select({}, "Gameplay.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    // The cast gives null for a missing form as well as for one of another type, so the asserts
    // below cover both.
    m_list = dynamic_cast<VLTListForm*>(QRNForm::LookupByID(0x910));
    m_color = dynamic_cast<VLTColorForm*>(QRNForm::LookupByID(0x920));
    ASSERT_NE(m_list, nullptr);
    ASSERT_NE(m_color, nullptr);
  }
  // Runs even after a failed ASSERT, and before m_data is destroyed, so a test may stop with its
  // dialog still open.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }
  // Returns what the lookup finds after opening, so callers assert the handle before they use it.
  static HWND Open(QRNForm* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }
  // The edited list: the dialog's working copy, or the form.
  VLTListForm* Edited(HWND dialog) const {
    // Use this only while the dialog is open; after OK the test reads m_list itself.
    auto* copy = dynamic_cast<VLTListForm*>(QRNDialog::GetLocalCopyForm(dialog));
    return copy != nullptr ? copy : m_list;
  }
  // Names come in index order, so comparing the result checks the order of the members as well as
  // which ones are there.
  static std::vector<std::string> EditorIDs(const VLTListForm& list) {
    std::vector<std::string> ids;
    for (uint32_t i = 0; i < list.GetCount(); ++i) ids.push_back(list.GetAt(i)->GetFormEditorID());
    return ids;
  }
  // Sends the dialog the notification a list view gives its parent for a key press. The list view
  // itself never receives the key, so any change of rows or selection comes from the dialog's
  // handler, and keyboard focus plays no part.
  static void Key(HWND dialog, WORD key) {
    NMLVKEYDOWN down{};
    down.hdr.hwndFrom = GetDlgItem(dialog, VLTListForm::kMemberList);
    down.hdr.idFrom = VLTListForm::kMemberList;
    down.hdr.code = LVN_KEYDOWN;
    down.wVKey = key;
    SendMessageA(dialog, WM_NOTIFY, VLTListForm::kMemberList, reinterpret_cast<LPARAM>(&down));
  }
  static void Command(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

  DataFolderScope m_data;
  VLTListForm* m_list = nullptr;
  VLTColorForm* m_color = nullptr;
};

// The steps build on each other: each starts from the order and the selection the one before left
// behind.
TEST_F(GameplayFormDialogsTest, TheListFormsDialogMovesAndDeletesMembersAndOKKeepsThem) {
  HWND dialog = Open(m_list);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, VLTListForm::kMemberList);
  ASSERT_EQ(ListViewGetColumnCount(list), 4);
  EXPECT_NE(QRNDialog::FindPopupMenu(dialog, VLTListForm::kPopupMenu), nullptr);
  ASSERT_EQ(int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)), 3);
  using Names = std::vector<std::string>;
  // The first row cannot move up; the buttons and the arrow keys move it down.
  ListViewSelectItem(list, 0, false);
  Command(dialog, VLTListForm::kMoveUpButton);
  EXPECT_EQ(EditorIDs(*Edited(dialog)), (Names{"Alpha", "Beta", "Gamma"}));
  Command(dialog, VLTListForm::kMoveDownButton);
  EXPECT_EQ(EditorIDs(*Edited(dialog)), (Names{"Beta", "Alpha", "Gamma"}));
  EXPECT_EQ(ListViewGetSelectedIndex(list), 1);  // the selection follows
  // Alpha is still selected at row 1, so the key takes it to row 2 without a new selection.
  Key(dialog, VK_RIGHT);
  EXPECT_EQ(EditorIDs(*Edited(dialog)), (Names{"Beta", "Gamma", "Alpha"}));
  Key(dialog, VK_RIGHT);  // last: stays
  EXPECT_EQ(EditorIDs(*Edited(dialog)), (Names{"Beta", "Gamma", "Alpha"}));
  Key(dialog, VK_LEFT);
  EXPECT_EQ(EditorIDs(*Edited(dialog)), (Names{"Beta", "Alpha", "Gamma"}));
  // Delete removes the selected member, keeping the order of the rest.
  ListViewSelectItem(list, 0, false);
  // Row 0 holds Beta by now, so Beta goes and Alpha and Gamma stay.
  Key(dialog, VK_DELETE);
  EXPECT_EQ(EditorIDs(*Edited(dialog)), (Names{"Alpha", "Gamma"}));
  EXPECT_EQ(int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)), 2);
  // The list view asks for every form type.
  EXPECT_EQ(SendMessageA(dialog, QRNDialog::kAcceptsFormDropMessage, kFormTypeKYWD, reinterpret_cast<LPARAM>(list)),
            1);
  // Dropped forms join at the end, each once; a member is not added again.
  QRNForm* delta = QRNForm::LookupByID(0x904);
  // Three forms are dropped but just one may join: Alpha is already a member and Delta comes
  // twice.
  SetDragGroup({QRNForm::LookupByID(0x901), delta, delta});
  RECT rect{};
  GetWindowRect(list, &rect);
  // The centre of the list in screen coordinates, which is what GetWindowRect returns.
  POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  SendMessageA(dialog, kTakeDragGroupMessage, 0, reinterpret_cast<LPARAM>(&point));
  EXPECT_TRUE(ObjectWindow::GetDragGroup().IsEmpty());
  EXPECT_EQ(EditorIDs(*Edited(dialog)), (Names{"Alpha", "Gamma", "Delta"}));
  EXPECT_EQ(int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)), 3);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(EditorIDs(*m_list), (Names{"Alpha", "Gamma", "Delta"}));
}

TEST_F(GameplayFormDialogsTest, SortingByAColumnAndAgainReversesTheRows) {
  const VLTListForm& list = *m_list;
  const QRNForm* alpha = list.GetAt(0);
  const QRNForm* gamma = list.GetAt(2);
  struct Case {
    int32_t state;
    int expected;  // the order of Alpha against Gamma
  };
  // The number picks the column and the sign the direction. A tie stays 0 both ways, as column 2
  // shows for these two rows.
  for (const Case& c : {Case{1, -1}, Case{-1, 1}, Case{3, -1}, Case{-3, 1}, Case{4, -1}, Case{-4, 1}, Case{2, 0},
                        Case{-2, 0}}) {
    EXPECT_EQ(VLTListFormEditor::CompareRows(list, alpha, gamma, c.state), c.expected) << c.state;
  }
}

TEST_F(GameplayFormDialogsTest, TheColourFormsDialogShowsAndReadsBackTheColourAndThePlayableFlag) {
  HWND dialog = Open(m_color);
  ASSERT_NE(dialog, nullptr);
  char red[16] = "";
  GetDlgItemTextA(dialog, 1109, red, sizeof red);
  EXPECT_STREQ(red, "128");  // 0x80
  EXPECT_EQ(IsDlgButtonChecked(dialog, VLTColorForm::kPlayableBox), UINT(BST_UNCHECKED));
  SetDlgItemTextA(dialog, 1109, "10");
  SetDlgItemTextA(dialog, 1033, "20");
  SetDlgItemTextA(dialog, 1110, "30");
  // CheckDlgButton sends no click to the dialog, so the flag has to be read from the box on OK.
  CheckDlgButton(dialog, VLTColorForm::kPlayableBox, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  // Red is the lowest byte: 10 is 0x0A, 20 is 0x14 and 30 is 0x1E, which gives 0x001E140A.
  EXPECT_EQ(m_color->GetColorValue(), 0x001E140Au);
  EXPECT_TRUE(m_color->IsPlayable());
}

}  // namespace
