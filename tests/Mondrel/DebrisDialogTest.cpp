// The debris dialog (322) and its entry dialog (323) on the editor's own
// resources: the list shows the models sorted, Insert adds one through the
// entry dialog (percentage held to 1-100), a cancelled model picker empties
// an entry's path so that OK removes it, Delete removes the selected rows,
// and OK keeps the list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/QRNForms/Objects/VLTDebris_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/VLTDebris.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32CommonDialogs.h"

namespace {

using Editor = VLTDebrisEditor;

// SetUp writes the debris record under this ID and finds the loaded form by it, so both uses must
// agree.
constexpr uint32_t kDebrisID = 0x950;

// Packs one model as a DATA sub-record: a percentage byte, the path, a zero byte that ends it,
// then a flags byte. DebrisEntry(b, 10, "c.nif", 0) holds 1 + 5 + 1 + 1 = 8 bytes. The zero is
// built as a string of length one because appending "" would add nothing.
std::string DebrisEntry(FixtureBuilder& b, uint8_t percentage, const std::string& path, uint8_t flags) {
  return b.Sub().Chunk("DATA", std::string(1, char(percentage)) + path + std::string(1, '\0') + std::string(1, char(flags)))
      .Get();
}

// Answers any common dialog the way a user who cancels would, whatever its kind.
void CancelPicker(Win32CommonDialogKind, void*, Win32CommonDialogAnswer* answer, void*) { answer->isAccepted = false; }

// Gives the test one debris form with three models, stored as 10 c, 50 b, 50 a. That is not the
// order the list must show, so a list that skipped its sort would fail.
class DebrisDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEditorDialogs();
    FixtureBuilder b(false);
    m_data.WriteFile("Debris.qdp",
                     b.File(b.Group(0, CodeOf("DEBR"),
                                    b.Record("DEBR", kDebrisID,
                                             b.Text("EDID", "Rubble") + DebrisEntry(b, 10, "c.nif", 0) +
                                                 DebrisEntry(b, 50, "b.nif", 1) + DebrisEntry(b, 50, "a.nif", 0)))));
    m_data.Select({}, "Debris.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    // The cast gives null both for a missing form and for one of another type, so the assertion
    // below covers both.
    m_debris = dynamic_cast<VLTDebris*>(QRNForm::LookupByID(kDebrisID));
    ASSERT_NE(m_debris, nullptr);
  }
  void TearDown() override {
    // The test installs CancelPicker and does not take it out itself. Without this line the hook
    // would still be set when later tests run.
    Win32SetCommonDialogHook(nullptr, nullptr);
    // TearDown runs before the fixture's members are destroyed, so a dialog left open by a failed
    // assertion is closed while m_data still exists.
    QRNDialog::CloseAllFormDialogs();
  }

  // Reads the rows as the list displays them, top to bottom, joining the two columns with a space,
  // such as "50 a.nif".
  static std::vector<std::string> Rows(HWND list) {
    std::vector<std::string> rows;
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      // Both buffers start zeroed for each row, so no text carries over from the row before.
      char percent[16] = {};
      char path[64] = {};
      LVITEMA item{};
      item.iSubItem = 0;
      item.pszText = percent;
      item.cchTextMax = sizeof percent;
      SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), LPARAM(&item));
      item.iSubItem = 1;
      item.pszText = path;
      item.cchTextMax = sizeof path;
      SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), LPARAM(&item));
      rows.push_back(std::string(percent) + " " + path);
    }
    return rows;
  }
  // Sends the notification a list view gives its parent for a key press, so the test needs neither
  // focus nor a real keyboard. SendMessageA returns only once the dialog has handled it, including
  // any modal dialog opened on the way.
  static void Key(HWND dialog, HWND list, WORD key) {
    NMLVKEYDOWN down{};
    down.hdr.hwndFrom = list;
    down.hdr.idFrom = Editor::kModelList;
    down.hdr.code = LVN_KEYDOWN;
    down.wVKey = key;
    SendMessageA(dialog, WM_NOTIFY, Editor::kModelList, LPARAM(&down));
  }
  // The header names no row, so the caller selects the row first.
  static void DoubleClick(HWND dialog, HWND list) {
    NMHDR header{};
    header.hwndFrom = list;
    header.idFrom = Editor::kModelList;
    header.code = NM_DBLCLK;
    SendMessageA(dialog, WM_NOTIFY, Editor::kModelList, LPARAM(&header));
  }

  DataFolderScope m_data;
  // Found by ID in SetUp and not owned by the fixture: nothing here deletes it.
  VLTDebris* m_debris = nullptr;
};

}  // namespace

// The steps share one dialog and each starts from the rows the last one left, so adding or
// dropping a step shifts the row numbers used below it.
TEST_F(DebrisDialogTest, TheListIsEditedThroughTheEntryDialogAndOKKeepsIt) {
  QRNDialog::OpenFormDialog(m_debris, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(m_debris);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, Editor::kModelList);
  using Rows_ = std::vector<std::string>;
  // The higher percentage comes first and equal ones go by path, so a.nif precedes b.nif at 50.
  EXPECT_EQ(Rows(list), (Rows_{"50 a.nif", "50 b.nif", "10 c.nif"}));
  {
    // A new entry shows 10 % and no path; 150 is held at 100.
    std::string shownPercent;
    // The script has to be in place before the key is sent, because Key does not return until the
    // entry dialog has closed.
    ModalDialogScript script({[&](HWND entry) {
      char text[16] = {};
      GetDlgItemTextA(entry, Editor::kPercentEdit, text, sizeof text);
      shownPercent = text;
      SetDlgItemTextA(entry, Editor::kPercentEdit, "150");
      // The model button's text is the entry's path, so setting it picks a file without the file
      // dialog.
      SetDlgItemTextA(entry, Editor::kModelButton, "Rocks\\d.nif");
      CheckDlgButton(entry, Editor::kCollisionCheck, BST_CHECKED);
      SendMessageA(entry, WM_COMMAND, IDOK, 0);
    }});
    Key(dialog, list, VK_INSERT);
    EXPECT_EQ(script.Opened(), 1);
    EXPECT_EQ(shownPercent, "10");
  }
  // 150 was held at 100, which puts the new model above the two at 50.
  EXPECT_EQ(Rows(list), (Rows_{"100 Rocks\\d.nif", "50 a.nif", "50 b.nif", "10 c.nif"}));
  {
    // Cancel adds nothing.
    ModalDialogScript script({[](HWND entry) { SendMessageA(entry, WM_COMMAND, IDCANCEL, 0); }});
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kNewCommand, 0), 0);
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_EQ(Rows(list).size(), 4u);
  {
    // Cancelling the model picker empties the path: OK then removes the entry.
    Win32SetCommonDialogHook(&CancelPicker, nullptr);
    ModalDialogScript script({[](HWND entry) {
      SendMessageA(entry, WM_COMMAND, MAKEWPARAM(Editor::kModelButton, BN_CLICKED), 0);
      // Starts as "x" so that the empty string checked below can only have come from the button.
      char path[64] = "x";
      GetDlgItemTextA(entry, Editor::kModelButton, path, sizeof path);
      EXPECT_STREQ(path, "");
      SendMessageA(entry, WM_COMMAND, IDOK, 0);
    }});
    // The new model took row 0, so a.nif has moved from row 0 to row 1.
    ListViewSelectItem(list, 1, false);  // 50 a.nif
    DoubleClick(dialog, list);
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_EQ(Rows(list), (Rows_{"100 Rocks\\d.nif", "50 b.nif", "10 c.nif"}));
  ListViewSelectItem(list, 2, false);  // 10 c.nif
  Key(dialog, list, VK_DELETE);
  EXPECT_EQ(Rows(list), (Rows_{"100 Rocks\\d.nif", "50 b.nif"}));

  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  // From here the checks read the form itself, whose models follow the order of the list.
  ASSERT_EQ(m_debris->GetModelCount(), 2u);
  EXPECT_EQ(m_debris->GetModel(0)->m_path, "Rocks\\d.nif");
  EXPECT_EQ(m_debris->GetModel(0)->m_percentage, 100u);
  EXPECT_EQ(m_debris->GetModel(0)->m_flags, VLTDebrisModel::kFlagCollision);
  EXPECT_EQ(m_debris->GetModel(1)->m_path, "b.nif");
  // b.nif was never opened in the entry dialog: it keeps the flag it was loaded with.
  EXPECT_EQ(m_debris->GetModel(1)->m_flags, VLTDebrisModel::kFlagCollision);
}
