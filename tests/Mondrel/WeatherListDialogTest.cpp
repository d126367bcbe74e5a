// The weather list component in a window of its own (the ids the climate
// uses), driven headless: the control checks, the columns, filling the list
// and the combo, adding, editing and deleting entries, reading the rows
// back, and the check that the chances add up to 100 with its message box
// and warning dialog 310.

#include "Mondrel/QRNForms/WeatherListDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModalDialogScript.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/RecordsTestSupport.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

constexpr int kList = 1019;
constexpr int kCombo = 1032;
constexpr int kAdd = 1016;
constexpr uint32_t kPopup = 3113;
constexpr uint32_t kDelete = 251;

// Collects what the message box hook saw, so a test can check both that a box came up and what it
// said.
struct BoxAnswer {
  int m_count = 0;
  std::string m_text, m_caption;
};

// Stands in for the message box, so nothing waits for a user. Null text becomes an empty string,
// since assigning a null pointer to std::string is undefined, and IDOK lets the caller go on.
int AnswerBox(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
  auto* box = static_cast<BoxAnswer*>(context);
  ++box->m_count;
  box->m_text = text != nullptr ? text : "";
  box->m_caption = caption != nullptr ? caption : "";
  return IDOK;
}

// The parent is a plain Static window with no dialog procedure, so notifications from the list
// view end there. The tests hand messages to m_list themselves, and that is why the text of a cell
// has to be asked for directly.
class WeatherListDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WeatherListDialog::Install();
    // The stop flag is shared by the whole class and outlives a list, so it is reset here and
    // again in TearDown.
    WeatherListDialog::SetWarningStopped(false);
    for (const char* name : {"Clear", "Rain", "Snow"}) {
      auto* weather = new QRNWeather();
      weather->SetEditorID(name);
      m_handler->AddForm(weather);
      // The order matters to the tests: index 0 is Clear, 1 is Rain and 2 is Snow.
      m_weathers.push_back(weather);
    }
    // The component finds its controls by these IDs, which must match the ones given to the child
    // windows below.
    m_list.m_uiWeatherListID = kList;
    m_list.m_uiComboBoxID = kCombo;
    m_list.m_uiAddButtonID = kAdd;
    m_list.m_uiPopupID = kPopup;
    m_list.m_deleteCommandID = kDelete;
    m_window = CreateWindowExA(0, "Static", "Climate", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    CreateWindowExA(0, "SysListView32", "", WS_CHILD | LVS_REPORT, 0, 0, 300, 200, m_window, HMENU(intptr_t(kList)),
                    nullptr, nullptr);
    CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 210, 200, 100, m_window,
                    HMENU(intptr_t(kCombo)), nullptr, nullptr);
    CreateWindowExA(0, "Button", "Add", WS_CHILD, 210, 210, 60, 20, m_window, HMENU(intptr_t(kAdd)), nullptr, nullptr);
  }
  void TearDown() override {
    // The hook's context is a BoxAnswer on a test's stack, which is gone by now, so the hook must
    // not stay set.
    Win32SetMessageBoxHook(nullptr, nullptr);
    WeatherListDialog::SetWarningStopped(false);
    // The extra data is looked up by window, so it is released while the window still exists. The
    // entries, which refer to the weathers, go before the handler clears its forms.
    QRNDialog::DestroyExtraList(m_window);
    DestroyWindow(m_window);
    m_list.Clear();
    m_handler->ClearData();
  }
  HWND List() const { return GetDlgItem(m_window, kList); }
  HWND Combo() const { return GetDlgItem(m_window, kCombo); }
  int Rows() const { return int(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0)); }
  int ComboItems() const { return int(SendMessageA(Combo(), CB_GETCOUNT, 0, 0)); }
  // Fills in the header as the list view would and returns whether the component took the message.
  // The optional result receives the answer that a dialog would return to the control.
  bool Notify(UINT code, NMHDR* header, INT_PTR* result = nullptr) {
    header->hwndFrom = List();
    header->idFrom = kList;
    header->code = code;
    return m_list.HandleDialogMessage(m_window, WM_NOTIFY, kList, LPARAM(header), result);
  }
  // Asks the component for the text of one cell through LVN_GETDISPINFO, with the row's item data
  // as lParam, as the control does when it draws. The answer is read from the local buffer, so the
  // component has to write into it.
  std::string Cell(int row, int column) {
    char text[64] = "";
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = column;
    info.item.lParam = LPARAM(ListViewGetItemData(List(), row));
    info.item.pszText = text;
    info.item.cchTextMax = sizeof(text);
    Notify(LVN_GETDISPINFOA, &info.hdr);
    return text;
  }
  // The focus leaving row 0: true when the change is allowed.
  bool FocusLeaves() {
    // The new state stays 0 while the old one has focus and selection, which describes a row
    // losing both. A nonzero result to LVN_ITEMCHANGING forbids the change, so 0 means that the
    // focus may go.
    NMLISTVIEW change{};
    change.iItem = 0;
    change.uChanged = LVIF_STATE;
    change.uOldState = LVIS_FOCUSED | LVIS_SELECTED;
    INT_PTR result = 0;
    EXPECT_TRUE(Notify(LVN_ITEMCHANGING, &change.hdr, &result));
    return result == 0;
  }
  // The columns come first, since LoadDialog puts its rows into them.
  void Open() {
    m_list.SetupColumns(m_window);
    m_list.LoadDialog(m_window);
  }

  HandlerTestScope m_handler;
  std::vector<QRNWeather*> m_weathers;
  QRNWeatherList m_list;
  HWND m_window = nullptr;
};

}  // namespace

TEST_F(WeatherListDialogTest, EachMissingControlIsReportedByItsName) {
  ReportCapture capture;
  QRNWeatherList other;
  other.m_uiWeatherListID = kList;
  // The window has no control 2000, while the list ID is valid, so the combo is what gets
  // reported.
  other.m_uiComboBoxID = 2000;
  EXPECT_FALSE(other.ValidateDialog(m_window));
  EXPECT_EQ(capture.Count("Dialog box missing uiComboBoxID (2000) control for QRNWeatherList form component."), 1);
  EXPECT_FALSE(m_list.ValidateDialog(m_window));  // the popup menu is not registered yet
  EXPECT_EQ(capture.Count("Dialog box missing uiPopupID (3113) control for QRNWeatherList form component."), 1);
  // Setting up the columns also registers the popup menu, which is why the same check passes now.
  m_list.SetupColumns(m_window);
  EXPECT_TRUE(m_list.ValidateDialog(m_window));
}

TEST_F(WeatherListDialogTest, TheColumnsAreChanceWeatherTypeAndGlobalShownWeatherFirst) {
  m_list.SetupColumns(m_window);
  ASSERT_EQ(ListViewGetColumnCount(List()), 3);
  const char* titles[] = {"Chance", "Weather Type", "全局"};
  for (int column = 0; column < 3; ++column) {
    char text[32] = "";
    LVCOLUMNA info{};
    info.mask = LVCF_TEXT;
    info.pszText = text;
    info.cchTextMax = sizeof(text);
    SendMessageA(List(), LVM_GETCOLUMNA, WPARAM(column), LPARAM(&info));
    EXPECT_STREQ(text, titles[column]);
  }
  int order[3] = {};
  SendMessageA(List(), LVM_GETCOLUMNORDERARRAY, 3, LPARAM(order));
  // The order array holds column indices from left to right. Weather Type is shown first but keeps
  // index 1, so the cell checks in the other tests still use 0 for the chance and 1 for the
  // weather.
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], 0);
}

TEST_F(WeatherListDialogTest, RowsComboAddEditDeleteAndReadBack) {
  QRNGlobal global;
  global.SetEditorID("StormChance");
  m_list.AddEntry(m_weathers[1], 60, nullptr);
  m_list.AddEntry(nullptr, 10, nullptr);  // a weather that did not resolve is not shown
  Open();
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(Cell(0, 0), "60");
  EXPECT_EQ(Cell(0, 1), "Rain");
  EXPECT_EQ(Cell(0, 2), "--");
  // The combo offers the weathers that are not in the list yet: three exist and Rain is taken.
  EXPECT_EQ(ComboItems(), 2);  // "Clear" and "Snow" remain
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_window, kAdd)));

  // Add twice: the combo empties and disables itself and the button.
  for (int i = 0; i < 2; ++i) {
    // Each press moves the weather chosen in the combo into a new row with a chance of 0. Two
    // presses use up both remaining weathers.
    m_list.HandleDialogMessage(m_window, WM_COMMAND, MAKEWPARAM(kAdd, BN_CLICKED), LPARAM(GetDlgItem(m_window, kAdd)),
                               nullptr);
  }
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(ComboItems(), 0);
  EXPECT_FALSE(IsWindowEnabled(Combo()));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_window, kAdd)));
  EXPECT_EQ(Cell(1, 0), "0");

  // A label edit sets the chance unless its number is 0.
  auto edit = [this](int row, const char* text) {
    // pszText is not const, so the text is copied into a writable buffer first.
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%s", text);
    NMLVDISPINFOA info{};
    info.item.iItem = row;
    info.item.pszText = buffer;
    Notify(LVN_ENDLABELEDITA, &info.hdr);
  };
  edit(1, "25");
  edit(2, "0");
  EXPECT_EQ(Cell(1, 0), "25");
  EXPECT_EQ(Cell(2, 0), "0");
  // The item data is the row's live entry. Cell text is produced on request, so a global set here
  // appears in the third column without reloading the list.
  auto* third = static_cast<QRNWeatherList::Entry*>(ListViewGetItemData(List(), 2));
  third->m_global = &global;
  EXPECT_EQ(Cell(2, 2), "StormChance");

  // The Delete key takes the selected row out and gives its weather back to the combo.
  ListViewSelectItem(List(), 0, false);
  // Row 0 is Rain. The notification names a key but no row, so the selection decides what is
  // deleted; the entry that third points to is in another row and stays valid.
  NMLVKEYDOWN key{};
  key.wVKey = VK_DELETE;
  EXPECT_TRUE(Notify(LVN_KEYDOWN, &key.hdr));
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(ComboItems(), 1);
  EXPECT_TRUE(IsWindowEnabled(Combo()));

  // Reading back keeps rows with a chance or a global, in chance order.
  m_list.GetDialog(m_window);
  // Two entries remain: 25 without a global, and 0 kept because of its global. The higher chance
  // comes first. Rain and the unresolved weather are gone, since the list is rebuilt from the
  // rows.
  ASSERT_EQ(m_list.GetCount(), 2u);
  EXPECT_EQ(m_list.GetEntry(0)->m_chance, 25);
  EXPECT_EQ(m_list.GetEntry(1)->m_global, &global);
  third->m_chance = 0;
  third->m_global = nullptr;
  m_list.GetDialog(m_window);
  EXPECT_EQ(m_list.GetCount(), 1u);  // a chance of 0 without a global is dropped

  m_list.ClearDialog(m_window);
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(IsWindowEnabled(List()));
}

TEST_F(WeatherListDialogTest, ThePopupDeleteCommandDeletesTheSelectedRow) {
  m_list.AddEntry(m_weathers[0], 50, nullptr);
  m_list.AddEntry(m_weathers[2], 50, nullptr);
  Open();
  ListViewSelectItem(List(), 1, false);
  SetComponentPopupMenuControl(m_window, kPopup, kList);  // as the right click that opened the menu
  // The menu command has no control handle, so the list is known from the popup's registered
  // control, and Snow in row 1 goes because it is selected.
  EXPECT_TRUE(m_list.HandleDialogMessage(m_window, WM_COMMAND, MAKEWPARAM(kDelete, 0), 0, nullptr));
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(Cell(0, 1), "Clear");
}

TEST_F(WeatherListDialogTest, TheSumCheckWarnsScalesStopsIgnoresOrRetries) {
  BoxAnswer box;
  Win32SetMessageBoxHook(&AnswerBox, &box);
  // One run of the check: the chances put in, the button pressed in dialog 310, and what must hold
  // afterwards.
  struct Case {
    const char* name;
    std::vector<int32_t> chances;
    int button;  // 0: no dialog 310
    bool allowed;
    std::vector<int32_t> after;
    QRNWeatherList::WarningState state;
    bool stopped;
  };
  using State = QRNWeatherList::WarningState;
  // Scaling 40 and 30 from their sum of 70 gives 57.14 and 42.86, rounded to 57 and 43, which add
  // up to 100. The retry case has to stay last, because the checks after the loop continue from
  // the pending state it leaves.
  const Case cases[] = {
      {"a sum of 100 passes", {60, 40}, 0, true, {60, 40}, State::kNormal, false},
      {"30 + 40 scaled", {40, 30}, WeatherListDialog::kScaleButton, true, {57, 43}, State::kNormal, false},
      {"stop warning", {20, 10}, WeatherListDialog::kStopWarningButton, true, {20, 10}, State::kNormal, true},
      {"ignore", {20, 10}, WeatherListDialog::kIgnoreButton, true, {20, 10}, State::kIgnored, false},
      {"retry", {20, 10}, WeatherListDialog::kRetryButton, false, {20, 10}, State::kRetryPending, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one list and the class-wide flag, so both are put back first; otherwise the
    // stop case would silence the warning in those after it.
    WeatherListDialog::SetWarningStopped(false);
    m_list.Clear();
    m_list.m_warningState = State::kNormal;
    for (size_t i = 0; i < c.chances.size(); ++i) m_list.AddEntry(m_weathers[i], c.chances[i], nullptr);
    Open();
    const int button = c.button;
    // Dialog 310 is modal and FocusLeaves does not return until it closes, so the script that
    // presses the button must be in place beforehand. When the sum is 100 it stays unused and
    // Opened() is 0.
    ModalDialogScript script({[button](HWND dialog) {
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(dialog, button)));
    }});
    EXPECT_EQ(FocusLeaves(), c.allowed);
    EXPECT_EQ(script.Opened(), c.button != 0 ? 1 : 0);
    for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(Cell(int(i), 0), std::to_string(c.after[i]));
    EXPECT_EQ(m_list.m_warningState, c.state);
    EXPECT_EQ(WeatherListDialog::IsWarningStopped(), c.stopped);
  }
  // After a retry the next check returns to normal and refuses once more, without a dialog.
  ModalDialogScript none({});
  // The pending state uses up one refusal: the sum is still 30, yet no second dialog appears for
  // the same mistake.
  EXPECT_FALSE(FocusLeaves());
  EXPECT_EQ(m_list.m_warningState, State::kNormal);
  EXPECT_EQ(none.Opened(), 0);
  // A wrong sum is handled by dialog 310; the message box is kept for a list without entries,
  // tested next.
  EXPECT_EQ(box.m_count, 0);

  // Nothing listed: the message box, and the change goes on.
  m_list.Clear();
  // Opening again empties the list view as well as the data, so the check finds no rows to add up.
  Open();
  EXPECT_TRUE(FocusLeaves());
  EXPECT_EQ(box.m_count, 1);
  EXPECT_EQ(box.m_text, "Your weather list contains no valid entries.");
  EXPECT_EQ(box.m_caption, "WARNING!");
}
