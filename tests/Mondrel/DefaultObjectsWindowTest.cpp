// The Default Objects window (3337) on the editor's own resources, driven
// through window messages: one window at a time, listed among the open
// windows; the category filter; sorting by either column; choosing a form
// for a use after a check-out, and a refused or another user's check-out.

#include "Mondrel/QRNForms/Gameplay/DefaultObjectsWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/MainWindow/SubsystemCommands.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"

namespace {

// The "Combat Style" use, the only one the fixture's data fills.
constexpr uint32_t kCombatStyleRow = 31;

// Loads a master with two combat styles and the default object manager. Brawler has the lower form
// ID but Archer comes first by name, so a sort by editor ID cannot be mistaken for one by form ID.
class DefaultObjectsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A single pair of code and form ID. It stands first in DNAM, yet the tests find its form in
    // row 31, so a loaded pair is placed by its code and not by its position.
    const std::string pairs = Bytes().Chunk("DNAM", Bytes().U32(MakeChunkID("CSTY")).U32(0x901).Get()).Get();
    m_data.WriteFile("Defaults.qdm", BuildDataFile(true, {},
                                                   {{"CSTY", 0x901, "Brawler"},
                                                    {"CSTY", 0x902, "Archer"},
                                                    {"DOBJ", VLTDefaultObjectManager::kFormID, "", 0, pairs}}));
    m_data.Select({"Defaults.qdm"});
    ASSERT_TRUE(m_data->LoadFiles(false));
  }
  void TearDown() override {
    // Closes a window that a test left open. This happens before m_data is destroyed.
    if (HWND window = DefaultObjectsWindow::GetWindow()) DestroyWindow(window);
  }
  static VLTDefaultObjectManager* Manager() { return VLTDefaultObjectManager::GetSingleton(); }
  static HWND List(HWND window) { return GetDlgItem(window, DefaultObjectsWindow::kList); }
  // Each item carries its row of the default object table as item data. The result therefore tells
  // which uses are listed and in what order, whatever their texts.
  static std::vector<uint32_t> Rows(HWND window) {
    std::vector<uint32_t> rows;
    HWND list = List(window);
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) rows.push_back(uint32_t(reinterpret_cast<uintptr_t>(ListViewGetItemData(list, i))));
    return rows;
  }
  // A combo box sends no CBN_SELCHANGE when a program changes its selection, so the notification
  // is sent by hand, as a user's choice would cause it.
  static void Choose(HWND window, int id, void* data) {
    HWND combo = GetDlgItem(window, id);
    ComboBoxSelectByData(combo, data);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  // Finds the item by its table row, because its position changes with the filter and the sort. No
  // notification is sent by hand here: a list view reports a changed selection by itself.
  static void SelectRow(HWND window, uint32_t row) {
    ListViewSelectItemByData(List(window), reinterpret_cast<void*>(uintptr_t(row)), false);
  }

  DataFolderScope m_data;
};

}  // namespace

TEST_F(DefaultObjectsWindowTest, TheCommandOpensOneListedWindowOfEveryUseAndTheFilterNarrowsIt) {
  RunGameplayCommand(nullptr, DefaultObjectsWindow::kOpenCommand);
  HWND window = DefaultObjectsWindow::GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  // The second run must find the open window and not create another.
  RunGameplayCommand(nullptr, DefaultObjectsWindow::kOpenCommand);
  EXPECT_EQ(DefaultObjectsWindow::GetWindow(), window);
  // Counts the matches, so a window listed twice fails as well as one not listed.
  int listed = 0;
  for (HWND open : QRNDialog::GetOpenFormDialogs()) listed += open == window ? 1 : 0;
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(ListViewGetColumnCount(List(window)), 2);
  EXPECT_EQ(Rows(window).size(), size_t(VLTDefaultObjectManager::kDefaultObjectCount));
  HWND filter = GetDlgItem(window, DefaultObjectsWindow::kCategoryCombo);
  EXPECT_EQ(int(SendMessageA(filter, CB_GETCOUNT, 0, 0)), 8);
  char text[32] = "";
  ComboBoxGetSelectedText(filter, text, sizeof text);
  EXPECT_STREQ(text, " ALL");
  // The combo's entries carry the category number as their data.
  Choose(window, DefaultObjectsWindow::kCategoryCombo, reinterpret_cast<void*>(uintptr_t(3)));
  std::vector<uint32_t> rows = Rows(window);
  // Rows 43 to 110 are 110 - 43 + 1 = 68 uses, so the count and the range together pin down the
  // whole category.
  ASSERT_EQ(rows.size(), 68u);
  for (uint32_t row : rows) EXPECT_TRUE(row >= 43 && row <= 110) << row;
  // The rows' texts: the use and its form, "-NONE-" for an empty one.
  Choose(window, DefaultObjectsWindow::kCategoryCombo, reinterpret_cast<void*>(uintptr_t(0)));
  HWND list = List(window);
  // What the list itself shows in each cell (LVM_GETITEMTEXT, as the list draws it).
  const struct {
    uint32_t m_row;
    int m_column;
    const char* m_text;
  } cells[] = {{kCombatStyleRow, 0, "Combat Style"}, {kCombatStyleRow, 1, "Brawler"}, {1, 1, "-NONE-"}};
  for (const auto& cell : cells) {
    // The position in the list differs from the table row. The assertion stops the test before a
    // failed search could be used as an item number.
    const int item = ListViewFindItemByData(list, reinterpret_cast<void*>(uintptr_t(cell.m_row)));
    ASSERT_GE(item, 0) << cell.m_row;
    LVITEMA entry{};
    entry.iSubItem = cell.m_column;
    entry.pszText = text;
    entry.cchTextMax = sizeof text;
    // Cleared for each cell, so that text left from the one before cannot pass the check.
    text[0] = '\0';
    SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(item), reinterpret_cast<LPARAM>(&entry));
    EXPECT_STREQ(text, cell.m_text) << cell.m_row << " " << cell.m_column;
  }
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  // The handle in window is stale from here on and is only compared, not used.
  EXPECT_EQ(DefaultObjectsWindow::GetWindow(), nullptr);
  for (HWND open : QRNDialog::GetOpenFormDialogs()) EXPECT_NE(open, window);
}

TEST_F(DefaultObjectsWindowTest, RowsSortByNameOrByTheirFormsEditorIDWithEmptySlotsFirst) {
  // With row 2 filled, two rows have a form to compare, while rows 1 and 3 stay empty for the
  // cases with empty slots.
  Manager()->SetDefaultObject(2, QRNForm::LookupByID(0x902));  // Archer, before Brawler
  // The size of m_state is the column counted from 1, and its sign is the direction. So 2 sorts by
  // the form's editor ID upwards and -2 downwards, which turns -1 into 1. Two empty slots compare
  // equal in both directions.
  const struct {
    uint32_t m_first;
    uint32_t m_second;
    int32_t m_state;
    int m_expected;
  } cases[] = {
      {2, 31, 1, -1}, {2, 31, -1, 1},  // "Allow Player Shout" before "Combat Style"
      {2, 31, 2, -1}, {2, 31, -2, 1},  // Archer before Brawler
      {1, 31, 2, -1}, {31, 1, 2, 1},   // an empty slot first
      {1, 3, 2, 0},   {1, 3, -2, 0},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(DefaultObjectsWindow::CompareRows(test.m_first, test.m_second, test.m_state), test.m_expected)
        << test.m_first << " " << test.m_second << " " << test.m_state;
  }
  // A column click sorts by it; the same column again reverses.
  HWND window = DefaultObjectsWindow::Open(nullptr);
  ASSERT_NE(window, nullptr);
  NMLISTVIEW click{};
  click.hdr.hwndFrom = List(window);
  click.hdr.idFrom = DefaultObjectsWindow::kList;
  click.hdr.code = LVN_COLUMNCLICK;
  // Columns in the notification count from 0, so the second column is 1 here but 2 in the sort
  // state.
  click.iSubItem = 1;
  SendMessageA(window, WM_NOTIFY, DefaultObjectsWindow::kList, reinterpret_cast<LPARAM>(&click));
  // The sort state is kept in the list's user data, where the test can read it.
  EXPECT_EQ(GetWindowLongPtrA(List(window), GWLP_USERDATA), 2);
  std::vector<uint32_t> rows = Rows(window);
  // Empty slots come first, so the two filled rows are the last two.
  EXPECT_EQ(rows[rows.size() - 2], 2u);     // Archer
  EXPECT_EQ(rows.back(), kCombatStyleRow);  // Brawler
  SendMessageA(window, WM_NOTIFY, DefaultObjectsWindow::kList, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(GetWindowLongPtrA(List(window), GWLP_USERDATA), -2);
  // Reversing the order brings Brawler, last before, to the top.
  EXPECT_EQ(Rows(window).front(), kCombatStyleRow);
}

TEST_F(DefaultObjectsWindowTest, ChoosingAFormFillsTheSelectedUseAfterACheckOut) {
  HWND window = DefaultObjectsWindow::Open(nullptr);
  ASSERT_NE(window, nullptr);
  QRNForm* brawler = QRNForm::LookupByID(0x901);
  QRNForm* archer = QRNForm::LookupByID(0x902);
  ASSERT_EQ(Manager()->GetDefaultObject(kCombatStyleRow), brawler);
  // The combo offers forms for the selected use, so the row is selected before the combo is read
  // or changed.
  SelectRow(window, kCombatStyleRow);
  HWND combo = GetDlgItem(window, DefaultObjectsWindow::kObjectCombo);
  EXPECT_EQ(int(SendMessageA(combo, CB_GETCOUNT, 0, 0)), 3);  // none and the two styles
  EXPECT_EQ(ComboBoxGetSelectedData(combo), brawler);
  Choose(window, DefaultObjectsWindow::kObjectCombo, archer);
  EXPECT_EQ(Manager()->GetDefaultObject(kCombatStyleRow), archer);
  EXPECT_TRUE(Manager()->IsAltered());
  // The count of users moves with the choice: Archer goes from 0 to 1 and Brawler from 1 to 0.
  EXPECT_EQ(archer->GetUserCount(), 1u);
  EXPECT_EQ(brawler->GetUserCount(), 0u);
  // The "none" entry carries null as its data, and choosing it empties the slot.
  Choose(window, DefaultObjectsWindow::kObjectCombo, nullptr);
  EXPECT_EQ(Manager()->GetDefaultObject(kCombatStyleRow), nullptr);
}

// With version control on, a manager that another user holds disables the
// form choice and names the holder.
TEST_F(DefaultObjectsWindowTest, AnotherUsersCheckOutDisablesTheChoiceAndNamesThem) {
  FakeVersionControl versionControl;  // the current user is Ada (3); Bryn is user 5
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  // The destructor turns the setting off again even when a failed assertion leaves the test early,
  // so later tests do not run with version control on. Declared after versionControl, it is
  // destroyed before it.
  struct VersionControlOff {
    ~VersionControlOff() { QRNLoadSettings::bUseVersionControl.SetBool(false); }
  } off;
  // The top byte of the stamp is the holder's number: 0x05000000 gives 5, which is Bryn. It is set
  // before the window opens, so that the title and the combo can reflect it.
  Manager()->SetStamp(0x05000000);
  HWND window = DefaultObjectsWindow::Open(nullptr);
  ASSERT_NE(window, nullptr);
  char title[128] = "";
  GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ(title, "Default Objects - checked out by Bryn.");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, DefaultObjectsWindow::kObjectCombo)));
}

// A manager of a master whose check-out another user holds refuses the
// check-out: the use keeps its form and the combo shows it.
TEST_F(DefaultObjectsWindowTest, ARefusedCheckOutChangesNothing) {
  FakeVersionControl versionControl;
  // Here the holder is user 5 in the check-out list, entered under the manager's form ID, and the
  // form's stamp is left alone.
  versionControl.Array(QRNSideFile::kCheckOut).m_entries[VLTDefaultObjectManager::kFormID] = 5;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  struct VersionControlOff {
    ~VersionControlOff() { QRNLoadSettings::bUseVersionControl.SetBool(false); }
  } off;
  HWND window = DefaultObjectsWindow::Open(nullptr);
  ASSERT_NE(window, nullptr);
  QRNForm* brawler = QRNForm::LookupByID(0x901);
  ASSERT_EQ(Manager()->GetDefaultObject(kCombatStyleRow), brawler);
  SelectRow(window, kCombatStyleRow);
  // Choose has already put Archer in the combo when the window refuses. The check on the combo
  // below therefore shows that the window set it back to Brawler.
  Choose(window, DefaultObjectsWindow::kObjectCombo, QRNForm::LookupByID(0x902));
  EXPECT_EQ(Manager()->GetDefaultObject(kCombatStyleRow), brawler);
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(window, DefaultObjectsWindow::kObjectCombo)), brawler);
  EXPECT_FALSE(Manager()->IsAltered());
  // Closed here because TearDown runs only after versionControl and off have been destroyed.
  DestroyWindow(window);
}
