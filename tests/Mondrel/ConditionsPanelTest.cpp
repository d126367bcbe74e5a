// The conditions panel in a harness form dialog: building it at a
// placeholder, the list's messages and commands, its column texts and
// colours, the column widths kept for later panels, and the condition item
// dialog behind New with the parameter dialog behind its button.

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/AI/ConditionItemDialog.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "OffscreenPresenter.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32WindowObserver.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QXMain/INISettingCollection.h"

namespace {

constexpr int kPanelTestPlaceholder = 5000;

// The list the harness dialog edits.
QRNCondition* g_panelTestList = nullptr;

// Gives the harness the extra-data list at WM_INITDIALOG and drops it at WM_DESTROY. In between,
// messages go to the condition list under test, whose handler says whether it took them.
INT_PTR CALLBACK PanelTestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Needed before any panel is built: the popup menu and the panel's dialog record are looked up
    // through the dialog's extra data.
    QRNDialog::CreateExtraList(dialog);
    return TRUE;
  }
  if (message == WM_DESTROY) {
    QRNDialog::DestroyExtraList(dialog);
    return FALSE;
  }
  intptr_t result = 0;
  // The pointer is null when a test opens the harness without a scope; messages then get the
  // default handling.
  if (g_panelTestList != nullptr &&
      g_panelTestList->HandleConditionsPanelMessage(dialog, message, wParam, lParam, &result)) {
    return TRUE;
  }
  return FALSE;
}

// A form dialog with a captioned placeholder where the panel goes.
HWND OpenPanelTestDialog(const char* placeholderCaption = "条件") {
  Win32DialogTemplate harness;
  harness.caption = "Conditions harness";
  harness.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  harness.cx = 490;
  harness.cy = 160;
  Win32DialogItem placeholder;
  placeholder.id = kPanelTestPlaceholder;
  placeholder.className = "Button";
  placeholder.text = placeholderCaption;
  // A group box, whose caption decides how far down the panel goes. Its position and size are in
  // dialog units, while the tests compare pixels.
  placeholder.style = WS_VISIBLE | BS_GROUPBOX;
  placeholder.x = 5;
  placeholder.y = 5;
  placeholder.cx = 475;
  placeholder.cy = 140;
  harness.items.push_back(placeholder);
  // Modeless, so it returns at once with WM_INITDIALOG already handled. The caller owns the window
  // and must destroy it.
  return CreateDialogIndirectParamA(nullptr, &harness, nullptr, &PanelTestDialogProc, 0);
}

uint16_t PanelTestFunction(const char* name) {
  const int32_t index = ConditionFunctionTable::FindFunction(name);
  // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a value. An
  // unknown name is reported and the test goes on.
  EXPECT_GE(index, 0) << name;
  return uint16_t(index);
}

// Operator and run-on kind keep their defaults, which the rows show as "==" and "S".
QRNConditionItem PanelTestItem(const char* function, float value, bool orFlag = false) {
  QRNConditionItem item;
  item.SetFunction(PanelTestFunction(function));
  item.m_comparisonValue = value;
  if (orFlag) item.m_flags |= QRNConditionItem::kFlagOr;
  return item;
}

// The row goes in wParam and the column in iSubItem; the buffer starts empty, so a failed read
// gives "".
std::string PanelTestCell(HWND list, int row, int column) {
  char text[300] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// The rows as "function value" texts.
std::vector<std::string> PanelTestRows(HWND dialog) {
  HWND list = GetDlgItem(dialog, kConditionsPanelList);
  std::vector<std::string> rows;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // Columns 1 and 4 are the function name and the value. Together they tell the test items apart,
  // so order, moves and copies can be checked with plain string lists.
  for (int row = 0; row < count; ++row) rows.push_back(PanelTestCell(list, row, 1) + " " + PanelTestCell(list, row, 4));
  return rows;
}

// Sends the list's key notification straight to the dialog, so no test depends on keyboard focus
// or on the window being active.
void PanelTestKey(HWND dialog, WORD key) {
  NMLVKEYDOWN down{};
  down.hdr.hwndFrom = GetDlgItem(dialog, kConditionsPanelList);
  down.hdr.idFrom = kConditionsPanelList;
  down.hdr.code = LVN_KEYDOWN;
  down.wVKey = key;
  SendMessageA(dialog, WM_NOTIFY, kConditionsPanelList, reinterpret_cast<LPARAM>(&down));
}

void PanelTestCommand(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, WPARAM(id), 0); }

void PanelTestSelect(HWND dialog, int row) { ListViewClickItem(GetDlgItem(dialog, kConditionsPanelList), row); }

int PanelTestSelected(HWND dialog) { return ListViewGetSelectedIndex(GetDlgItem(dialog, kConditionsPanelList)); }

// Marks the popup menu as opened on the list, as a right click does.
void PanelTestMenuOnList(HWND dialog) {
  DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(dialog, kConditionsPanelMenu);
  ASSERT_NE(menu, nullptr);
  // This field holds the id of the control the menu was opened on; menu commands such as New and
  // Delete compare it with the list before acting.
  menu->m_reserved = kConditionsPanelList;
}

// The harness with the panel filled from a list of three items.
struct PanelTestScope {
  // The order counts: the list is filled and published through the global before the dialog opens,
  // so the dialog procedure can pass messages on from the start, and the panel is built before it
  // is filled.
  PanelTestScope() {
    RegisterEditorDialogs();
    list.AppendItem(PanelTestItem("GetIsID", 1.0f));
    list.AppendItem(PanelTestItem("GetDead", 2.0f, true));
    list.AppendItem(PanelTestItem("GetLevel", 3.0f));
    g_panelTestList = &list;
    // The clipboard is shared by all condition lists in the process, so it is emptied here and
    // again at the end to keep tests apart.
    QRNCondition::GetClipboard().ClearAllItems();
    dialog = OpenPanelTestDialog();
    // An ASSERT cannot be used in a constructor, so these report a failure and carry on.
    EXPECT_TRUE(ConditionsPanel::CreateConditionsPanel(dialog, GetDlgItem(dialog, kPanelTestPlaceholder)));
    EXPECT_TRUE(list.FillConditionsPanel(dialog, true));
  }
  ~PanelTestScope() {
    // The window goes while the list is still published, since destroying it sends messages that
    // may reach the list. The list member itself dies after this body, so it outlives the window.
    DestroyWindow(dialog);
    g_panelTestList = nullptr;
    QRNCondition::GetClipboard().ClearAllItems();
  }
  QRNCondition list;
  HWND dialog = nullptr;
};

}  // namespace

TEST(ConditionsPanelTest, ThePanelGoesBelowThePlaceholderWithItsColumnsAndButtons) {
  PanelTestScope scope;
  HWND dialog = scope.dialog;
  HWND list = GetDlgItem(dialog, kConditionsPanelList);
  ASSERT_NE(list, nullptr);
  RECT placeholder{}, listRect{};
  GetWindowRect(GetDlgItem(dialog, kPanelTestPlaceholder), &placeholder);
  GetWindowRect(list, &listRect);
  EXPECT_EQ(listRect.left, placeholder.left);
  EXPECT_EQ(listRect.top, placeholder.top + 20);  // + 10, + 10 more for the caption
  for (auto [id, text] : std::vector<std::pair<int, std::string>>{
           {kConditionsPanelNew, "新建"}, {kConditionsPanelUp, "<<"}, {kConditionsPanelDown, ">>"}}) {
    char caption[32] = "";
    GetDlgItemTextA(dialog, id, caption, sizeof(caption));
    EXPECT_EQ(caption, text) << id;
  }
  const char* headers[] = {"目标", "函数名称", "函数信息", "Comp", "价值", ""};
  ASSERT_EQ(ListViewGetColumnCount(list), 6);
  RECT client{};
  GetClientRect(list, &client);
  // Room for a vertical scroll bar is taken off whether or not one shows, so the columns share the
  // client width less that strip.
  const int width = int(client.right) - GetSystemMetrics(SM_CXVSCROLL);
  for (int column = 0; column < 6; ++column) {
    char header[64] = "";
    LVCOLUMNA info{};
    info.mask = LVCF_TEXT;
    info.pszText = header;
    info.cchTextMax = sizeof(header);
    SendMessageA(list, LVM_GETCOLUMNA, WPARAM(column), reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(header, headers[column]);
    // Widths are the fraction of that width cut to whole pixels: a share of 0.5 of 333 pixels
    // would be 166, not 167.
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, WPARAM(column), 0),
              LRESULT(double(width) * ConditionsPanel::GetColumnFraction(column)))
        << column;
  }
  EXPECT_NE(QRNDialog::FindPopupMenu(dialog, kConditionsPanelMenu), nullptr);
  // The flag keeps the second argument of the last FillConditionsPanel call, here the true given
  // by the scope.
  EXPECT_EQ(scope.list.GetPanelFlag(), 1);
  // A second build keeps the one panel.
  EXPECT_TRUE(ConditionsPanel::CreateConditionsPanel(dialog, GetDlgItem(dialog, kPanelTestPlaceholder)));
  int lists = 0;
  // Walks the children and counts, because GetDlgItem would return one match and hide a second
  // list with the same id.
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) == kConditionsPanelList) ++lists;
  }
  EXPECT_EQ(lists, 1);
}

TEST(ConditionsPanelTest, APlaceholderWithoutCaptionPutsThePanelTenPixelsLower) {
  RegisterEditorDialogs();
  // An empty caption: the list then starts 10 pixels below the placeholder's top instead of 20. No
  // list is published here, as building a panel needs none.
  HWND dialog = OpenPanelTestDialog("");
  ASSERT_TRUE(ConditionsPanel::CreateConditionsPanel(dialog, GetDlgItem(dialog, kPanelTestPlaceholder)));
  RECT placeholder{}, listRect{};
  GetWindowRect(GetDlgItem(dialog, kPanelTestPlaceholder), &placeholder);
  GetWindowRect(GetDlgItem(dialog, kConditionsPanelList), &listRect);
  EXPECT_EQ(listRect.top, placeholder.top + 10);
  // A template that does not exist builds nothing.
  HWND other = OpenPanelTestDialog();
  EXPECT_FALSE(ConditionsPanel::CreateConditionsPanel(other, GetDlgItem(other, kPanelTestPlaceholder), 9));
  // The failed build must leave no record in the extra data, or later code would take the dialog
  // for one that has a panel.
  EXPECT_EQ(QRNDialog::GetExtraData(other, kDialogExtraConditionsDialog), nullptr);
  DestroyWindow(other);
  DestroyWindow(dialog);
}

TEST(ConditionsPanelTest, TheRowsShowEachColumnsText) {
  PanelTestScope scope;
  HWND list = GetDlgItem(scope.dialog, kConditionsPanelList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(PanelTestCell(list, 0, 0), "S");
  EXPECT_EQ(PanelTestCell(list, 0, 1), "GetIsID");
  EXPECT_EQ(PanelTestCell(list, 0, 3), "==");
  EXPECT_EQ(PanelTestCell(list, 0, 4), "1.00");
  EXPECT_EQ(PanelTestCell(list, 0, 5), "AND");
  // Only the second item was built with the OR flag; the others read AND.
  EXPECT_EQ(PanelTestCell(list, 1, 5), "OR");
  // A text longer than the buffer is cut and terminated.
  NMLVDISPINFOA info{};
  // Filled with x and without a terminator, so the handler has to write the closing null itself.
  // Of "GetIsID" four bytes hold "Get" and the null.
  char buffer[4] = {'x', 'x', 'x', 'x'};
  info.hdr.hwndFrom = list;
  info.hdr.idFrom = kConditionsPanelList;
  info.hdr.code = LVN_GETDISPINFOA;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = 0;
  info.item.iSubItem = 1;
  info.item.pszText = buffer;
  info.item.cchTextMax = 4;
  // Asks the dialog directly for the cell's text, which allows a buffer far smaller than a list
  // view would normally pass.
  SendMessageA(scope.dialog, WM_NOTIFY, kConditionsPanelList, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(buffer, "Get");
}

TEST(ConditionsPanelTest, KeysAndButtonsMoveAndDeleteTheSelectedItem) {
  PanelTestScope scope;
  HWND dialog = scope.dialog;
  using Rows = std::vector<std::string>;
  // Nothing selected: nothing moves.
  PanelTestCommand(dialog, kConditionsPanelDown);
  EXPECT_EQ(PanelTestRows(dialog), (Rows{"GetIsID 1.00", "GetDead 2.00", "GetLevel 3.00"}));
  PanelTestSelect(dialog, 0);
  PanelTestCommand(dialog, kConditionsPanelUp);  // the first row goes no higher
  EXPECT_EQ(PanelTestRows(dialog), (Rows{"GetIsID 1.00", "GetDead 2.00", "GetLevel 3.00"}));
  // The right arrow key does the same as the >> button: the row moves one down, from 0 to 1, and
  // the selection goes with it.
  PanelTestKey(dialog, VK_RIGHT);
  EXPECT_EQ(PanelTestRows(dialog), (Rows{"GetDead 2.00", "GetIsID 1.00", "GetLevel 3.00"}));
  EXPECT_EQ(PanelTestSelected(dialog), 1);
  PanelTestCommand(dialog, kConditionsPanelDown);
  EXPECT_EQ(PanelTestSelected(dialog), 2);
  PanelTestCommand(dialog, kConditionsPanelDown);  // the last row goes no lower
  EXPECT_EQ(PanelTestRows(dialog), (Rows{"GetDead 2.00", "GetLevel 3.00", "GetIsID 1.00"}));
  // The left arrow is the counterpart of <<: GetIsID goes from row 2 back to row 1.
  PanelTestKey(dialog, VK_LEFT);
  EXPECT_EQ(PanelTestRows(dialog), (Rows{"GetDead 2.00", "GetIsID 1.00", "GetLevel 3.00"}));
  // With New disabled the keys do nothing.
  EnableWindow(GetDlgItem(dialog, kConditionsPanelNew), FALSE);
  PanelTestKey(dialog, VK_DELETE);
  PanelTestKey(dialog, VK_LEFT);
  // The New button's state stands for whether the list may be edited. GetIsID stays selected, so
  // the disabled button is what stops both keys.
  EXPECT_EQ(scope.list.GetCount(), 3u);
  EXPECT_EQ(PanelTestRows(dialog), (Rows{"GetDead 2.00", "GetIsID 1.00", "GetLevel 3.00"}));
  EnableWindow(GetDlgItem(dialog, kConditionsPanelNew), TRUE);
  // Delete selects the row before; the first row's deletion selects the new first.
  PanelTestKey(dialog, VK_DELETE);
  EXPECT_EQ(PanelTestRows(dialog), (Rows{"GetDead 2.00", "GetLevel 3.00"}));
  EXPECT_EQ(PanelTestSelected(dialog), 0);
  // The menu's Delete acts only when the menu was opened on the list.
  DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(dialog, kConditionsPanelMenu);
  ASSERT_NE(menu, nullptr);
  // Clears the mark although row 0 is selected, so the missing mark is the one thing that can hold
  // the command back.
  menu->m_reserved = 0;
  PanelTestCommand(dialog, 40867);
  EXPECT_EQ(scope.list.GetCount(), 2u);
  PanelTestMenuOnList(dialog);
  PanelTestCommand(dialog, 40867);
  // GetDead at row 0 is gone, and GetLevel moves up into row 0 and is selected.
  EXPECT_EQ(PanelTestRows(dialog), (Rows{"GetLevel 3.00"}));
  EXPECT_EQ(PanelTestSelected(dialog), 0);
  PanelTestKey(dialog, VK_DELETE);
  EXPECT_TRUE(scope.list.IsEmpty());
  EXPECT_TRUE(PanelTestRows(dialog).empty());
  // Emptying the list must not lock the panel, or no first condition could be added again.
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kConditionsPanelNew)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kConditionsPanelList)));
  PanelTestKey(dialog, VK_DELETE);  // nothing left to delete
  EXPECT_TRUE(scope.list.IsEmpty());
}

TEST(ConditionsPanelTest, DuplicateCopyAndPasteKeepTheOrder) {
  PanelTestScope scope;
  HWND dialog = scope.dialog;
  using Rows = std::vector<std::string>;
  // Commands that need a selection do nothing without one.
  PanelTestMenuOnList(dialog);
  PanelTestCommand(dialog, 40432);
  // The menu is marked as opened on the list, so it is the missing selection that keeps duplicate
  // (40432) and copy (40433) from acting.
  PanelTestCommand(dialog, 40433);
  EXPECT_EQ(scope.list.GetCount(), 3u);
  EXPECT_TRUE(QRNCondition::GetClipboard().IsEmpty());
  PanelTestSelect(dialog, 1);
  PanelTestCommand(dialog, 40432);
  EXPECT_EQ(PanelTestRows(dialog), (Rows{"GetIsID 1.00", "GetDead 2.00", "GetDead 2.00", "GetLevel 3.00"}));
  // The copy goes right below its original and takes the selection: row 1 is duplicated into row
  // 2.
  EXPECT_EQ(PanelTestSelected(dialog), 2);
  scope.list.RemoveItem(2);
  // RemoveItem changes the list alone, so the panel has to be filled again to show it. Passing
  // false here turns the panel flag to 0.
  scope.list.FillConditionsPanel(dialog, false);
  EXPECT_EQ(scope.list.GetPanelFlag(), 0);
  // Copy one, paste after the selection.
  PanelTestSelect(dialog, 2);
  PanelTestCommand(dialog, 40433);
  ASSERT_EQ(QRNCondition::GetClipboard().GetCount(), 1u);
  PanelTestSelect(dialog, 0);
  // With row 0 selected, the pasted item becomes row 1 and is selected, whichever row it was
  // copied from.
  PanelTestCommand(dialog, 40435);
  EXPECT_EQ(PanelTestRows(dialog), (Rows{"GetIsID 1.00", "GetLevel 3.00", "GetDead 2.00", "GetLevel 3.00"}));
  EXPECT_EQ(PanelTestSelected(dialog), 1);
  // Copy all, paste without a selection: at the start, in order.
  scope.list.RemoveItem(1);
  scope.list.FillConditionsPanel(dialog, true);
  PanelTestCommand(dialog, 40434);
  ASSERT_EQ(QRNCondition::GetClipboard().GetCount(), 3u);
  // Copied items stay free of any owner, so the clipboard does not depend on the form they came
  // from.
  EXPECT_EQ(QRNCondition::GetClipboard().GetOwner(), nullptr);
  PanelTestCommand(dialog, 40435);
  EXPECT_EQ(PanelTestRows(dialog), (Rows{"GetIsID 1.00", "GetDead 2.00", "GetLevel 3.00", "GetIsID 1.00",
                                         "GetDead 2.00", "GetLevel 3.00"}));
  // The pasted items equal the old ones, so the rows alone cannot tell front from back. The
  // selection can: it ends on the last pasted row, which is 2 for a paste at the start and would
  // be 5 at the end.
  EXPECT_EQ(PanelTestSelected(dialog), 2);
}

TEST(ConditionsPanelTest, NewEditsAnItemInTheItemDialogAndInsertsItAfterTheSelection) {
  PanelTestScope scope;
  HWND dialog = scope.dialog;
  using Rows = std::vector<std::string>;
  // Makes a step that types the value and presses OK. The pointer is captured, not the text, so
  // value must outlive the step; string literals do.
  auto setValueAndOk = [](const char* value) {
    return [value](HWND item) {
      SetDlgItemTextA(item, 4004, value);
      SendMessageA(item, WM_COMMAND, IDOK, 0);
    };
  };
  {
    // Nothing selected: first.
    ModalDialogScript script({setValueAndOk("7.5")});
    PanelTestCommand(dialog, kConditionsPanelNew);
    EXPECT_EQ(script.Opened(), 1);
  }
  // New starts from a default item, whose function is GetIsID, and the step changes nothing but
  // the value.
  EXPECT_EQ(PanelTestRows(dialog)[0], "GetIsID 7.50");
  EXPECT_EQ(PanelTestSelected(dialog), 0);
  {
    ModalDialogScript script({setValueAndOk("8")});
    PanelTestSelect(dialog, 2);
    PanelTestCommand(dialog, kConditionsPanelNew);
  }
  EXPECT_EQ(PanelTestRows(dialog),
            (Rows{"GetIsID 7.50", "GetIsID 1.00", "GetDead 2.00", "GetIsID 8.00", "GetLevel 3.00"}));
  // Row 2 was selected, so the new item is inserted as row 3, pushing GetLevel to row 4, and
  // becomes the selection.
  EXPECT_EQ(PanelTestSelected(dialog), 3);
  {
    // Cancel inserts nothing; the menu's New acts only when opened on the list.
    ModalDialogScript script({[](HWND item) { SendMessageA(item, WM_COMMAND, IDCANCEL, 0); }});
    PanelTestCommand(dialog, kConditionsPanelNew);
    // The menu has not been marked as opened on the list, so this opens no dialog and Opened()
    // stays at the 1 from the cancelled button press.
    PanelTestCommand(dialog, 249);
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_EQ(scope.list.GetCount(), 5u);
  {
    ModalDialogScript script({setValueAndOk("9")});
    PanelTestMenuOnList(dialog);
    PanelTestCommand(dialog, 249);
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_EQ(scope.list.GetCount(), 6u);
  // Using the menu's New clears the mark, so each further menu command of this kind needs the menu
  // to be opened on the list again.
  EXPECT_EQ(QRNDialog::FindPopupMenu(dialog, kConditionsPanelMenu)->m_reserved, 0u);
}

TEST(ConditionsPanelTest, ADoubleClickEditsThatRowAndOkAloneChangesIt) {
  PanelTestScope scope;
  HWND dialog = scope.dialog;
  // The row is taken from the notification's iItem, so no mouse position is needed and nothing has
  // to be selected beforehand.
  auto doubleClick = [&](int row) {
    NMITEMACTIVATE activate{};
    activate.hdr.hwndFrom = GetDlgItem(dialog, kConditionsPanelList);
    activate.hdr.idFrom = kConditionsPanelList;
    activate.hdr.code = NM_DBLCLK;
    activate.iItem = row;
    SendMessageA(dialog, WM_NOTIFY, kConditionsPanelList, reinterpret_cast<LPARAM>(&activate));
  };
  std::string function;
  {
    ModalDialogScript script({[&](HWND item) {
      char text[64] = "";
      GetDlgItemTextA(item, 4004, text, sizeof(text));
      // Despite its name this receives the text of the value box. The item dialog writes four
      // decimals, while the panel's row shows the same number with two.
      function = text;
      SetDlgItemTextA(item, 4004, "5");
      SendMessageA(item, WM_COMMAND, IDCANCEL, 0);
    }});
    doubleClick(1);
  }
  EXPECT_EQ(function, "2.0000");
  // The dialog held 5 when it was cancelled, so the 2 still here shows that edits do not reach the
  // list's own item before OK.
  EXPECT_EQ(scope.list.GetItem(1)->m_comparisonValue, 2.0f);
  {
    ModalDialogScript script({[&](HWND item) {
      SetDlgItemTextA(item, 4004, "5");
      SendMessageA(item, WM_COMMAND, IDOK, 0);
    }});
    doubleClick(1);
  }
  // The same row and the same value again, this time with OK: now the item, its row text and the
  // selection all follow.
  EXPECT_EQ(scope.list.GetItem(1)->m_comparisonValue, 5.0f);
  EXPECT_EQ(PanelTestRows(dialog)[1], "GetDead 5.00");
  EXPECT_EQ(PanelTestSelected(dialog), 1);
}

TEST(ConditionsPanelTest, ColumnWidthsCarryToALaterPanel) {
  // The fractions are shared by all panels in the process, so they are noted first to put the
  // widths back at the end.
  double before[6];
  for (int column = 0; column < 6; ++column) before[column] = ConditionsPanel::GetColumnFraction(column);
  int widened = 0;
  {
    PanelTestScope scope;
    HWND list = GetDlgItem(scope.dialog, kConditionsPanelList);
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, 250);
    // Reads the width back instead of trusting the 250, since the list may settle on another one.
    widened = int(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0));
    ConditionsPanel::SaveConditionColumnWidths(scope.dialog);
  }
  {
    PanelTestScope scope;
    // Both harness dialogs have the same size, so the saved fraction must give the same number of
    // pixels again.
    EXPECT_EQ(SendMessageA(GetDlgItem(scope.dialog, kConditionsPanelList), LVM_GETCOLUMNWIDTH, 1, 0), widened);
    EXPECT_NE(ConditionsPanel::GetColumnFraction(1), before[1]);
    // Saving one widened column must leave the shares of the others as they were, apart from pixel
    // rounding.
    EXPECT_NEAR(ConditionsPanel::GetColumnFraction(0), before[0], 0.01);
    // Put the run's widths back for the other tests.
    RECT client{};
    HWND list = GetDlgItem(scope.dialog, kConditionsPanelList);
    GetClientRect(list, &client);
    // Turns the old fraction back into pixels. Adding 0.5 rounds to the nearest pixel instead of
    // cutting down, so 166.7 gives 167 and the saved share stays close to the old one.
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 1,
                 LPARAM(double(client.right - GetSystemMetrics(SM_CXVSCROLL)) * before[1] + 0.5));
    ConditionsPanel::SaveConditionColumnWidths(scope.dialog);
  }
}

// Editor-filtered functions (GetIsID) draw purple, others black; with the
// setting off every row is drawn in the list's default colour.
TEST(ConditionsPanelTest, EditorFilteredRowsDrawPurpleWhileTheSettingIsOn) {
  // Started before the scope opens its dialog, so the list is drawn to an image that can be read
  // back.
  auto presenter = StartOffscreenPresenter();
  Setting* setting = INISettingCollection::GetSingleton()->Find("bColorEditorFilteredConditionItems:General");
  ASSERT_NE(setting, nullptr);
  EXPECT_TRUE(setting->GetBool());
  PanelTestScope scope;
  HWND list = GetDlgItem(scope.dialog, kConditionsPanelList);
  // Counts the purple and the black text pixels of one row, working on a grabbed picture because a
  // colour cannot be asked for by message.
  auto rowColours = [&](int row) {
    // Painting has to be finished before the grab, or the picture could still show the row as it
    // was.
    SettlePresenter(*presenter);
    Win32QtImage image;
    EXPECT_TRUE(presenter->Grab(list, &image));
    RECT rect{};
    // LVM_GETITEMRECT reads from left which part of the row is wanted and then overwrites the
    // rectangle with the answer.
    rect.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&rect));
    size_t purple = 0, black = 0;
    // Kept within the image as well as the row, since part of a row can lie outside what was
    // grabbed.
    for (LONG y = rect.top; y < rect.bottom && y < image.height; ++y) {
      for (LONG x = rect.left; x < rect.right && x < image.width; ++x) {
        // Text pixels, blended with the white background at their edges:
        // purple keeps red and blue well above green, black keeps all three equal.
        const uint32_t pixel = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
        const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
        // For example 128, 0, 128 counts as purple. The limit on red leaves out the palest edge
        // pixels, and any grey fails because its channels are equal.
        if (r > g + 60 && b > g + 60 && r < 0xE0) ++purple;
        // Dark and nearly colourless: 80, 80, 80 counts, while a lighter grey of 96 or more does
        // not.
        if (r < 0x60 && g < 0x60 && b < 0x60 && std::abs(r - g) < 16 && std::abs(b - g) < 16) ++black;
      }
    }
    return std::pair<size_t, size_t>(purple, black);
  };
  // Row 0 is GetIsID, which the editor filters, and row 1 is GetDead, which it does not.
  const auto filtered = rowColours(0);
  const auto plain = rowColours(1);
  EXPECT_GT(filtered.first, 50u);
  EXPECT_EQ(plain.first, 0u);
  EXPECT_GT(plain.second, 50u);
  setting->SetBool(false);
  // Changing the setting repaints nothing by itself, so the list is invalidated before the next
  // grab.
  InvalidateRect(list, nullptr, TRUE);
  const auto off = rowColours(0);
  // Switched back on as soon as the picture is taken, because the setting is shared with the other
  // tests in the process.
  setting->SetBool(true);
  EXPECT_EQ(off.first, 0u);
  EXPECT_GT(off.second, 50u);
}
