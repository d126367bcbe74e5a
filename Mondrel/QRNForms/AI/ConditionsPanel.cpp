/*
 * Keeps an embedded list view in step with a QRNCondition and turns the user's clicks, keys and
 * menu choices into changes of that condition list. Install hands QRNCondition two functions, one
 * that fills the panel and one that takes the dialog's messages and sorts them into list
 * notifications, commands and a redraw request. Rows hold item pointers instead of texts, so texts
 * and colours are fetched while the list paints, and an edit that adds, removes or reorders items
 * refills the rows afterwards. A fill succeeds only once the list control exists, which is what
 * CreateConditionsPanel sees to. The column fractions and the condition clipboard are shared
 * between panels.
 */
#include "Mondrel/QRNForms/AI/ConditionsPanel.h"

#include <cstdio>
#include <cstring>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/DialogExtraPanelData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

// On by default. When it is off, ConditionNotify leaves the custom draw notification unanswered
// and the rows keep the list's own colours.
SettingT<INISettingCollection> bColorEditorFilteredConditionItems(true, "bColorEditorFilteredConditionItems:General");

// Sizes the fraction and header tables alike and bounds GetColumnFraction, so a new column needs
// an entry in both tables.
constexpr int kConditionColumnCount = 6;
// A COLORREF is laid out as 0x00BBGGRR; red and blue are both 0x80 here, which gives purple.
constexpr COLORREF kConditionFilteredColour = 0x800080;
// Menu 3111's commands.
constexpr int kConditionMenuNew = 249;
// IsItemConditionsMessage in CustomPackageDataPage.cpp repeats this id and the four below as plain
// numbers, because these constants are private to this file. Change them together.
constexpr int kConditionMenuDuplicate = 40432;
constexpr int kConditionMenuCopy = 40433;
constexpr int kConditionMenuCopyAll = 40434;
constexpr int kConditionMenuPaste = 40435;
constexpr int kConditionMenuDelete = 40867;

// Column widths as fractions of the list's client width less a scroll bar;
// kept for the run so that later panels open as the last one closed.
double g_conditionColumnFractions[kConditionColumnCount] = {0.07, 0.30, 0.25, 0.10, 0.15, 0.10};
// The position in this table is the subitem number that ConditionDisplayText passes to
// GetColumnText, so reordering the headers alone would mislabel the columns.
const char* const kConditionColumnHeaders[kConditionColumnCount] = {"目标", "函数名称", "函数信息", "Comp", "价值", ""};

HWND ConditionList(HWND dialog) { return GetDlgItem(dialog, kConditionsPanelList); }

// Leaves room for the vertical scroll bar whether or not it is showing, so that its appearance
// does not push the last column out of view. A client width of 517 with a 17 pixel bar gives 500;
// a list narrower than the bar gives 0, not a negative width.
int ConditionListWidth(HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL);
  return width > 0 ? width : 0;
}

void SetUpConditionColumns(HWND list) {
  // Deletes column 0 until the list reports that none is left. The panel is filled repeatedly on
  // the same control, and without this each fill would add six more columns.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  const int width = ConditionListWidth(list);
  // With a width of 500 the starting fractions give 35, 150, 125, 50, 75 and 50 pixels, 485 in
  // total.
  for (int column = 0; column < kConditionColumnCount; ++column) {
    ListViewInsertColumn(list, column, kConditionColumnHeaders[column],
                         int(double(width) * g_conditionColumnFractions[column]), LVCFMT_LEFT);
  }
}

// Row numbers equal item indexes after this, and the other functions rely on it by passing the
// selected row straight to the condition list. Each row carries its item's pointer, so the rows
// must be refilled once an item has been removed.
void FillConditionRows(HWND list, QRNCondition& conditions) {
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t index = 0; index < conditions.GetCount(); ++index) {
    ListViewInsertCallbackRow(list, conditions.GetItem(index), kConditionColumnCount, -1);
  }
}

bool IsConditionNewEnabled(HWND dialog) {
  HWND button = GetDlgItem(dialog, kConditionsPanelNew);
  return button != nullptr && IsWindowEnabled(button);
}

// Refills the list, keeping its scroll position, and clicks row (when any).
void RefillConditionList(HWND dialog, QRNCondition& conditions, int row) {
  HWND list = ConditionList(dialog);
  // Has to be read before the refill, because deleting the rows loses the scroll position.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  FillConditionRows(list, conditions);
  if (top > 0) ListViewScrollToItem(list, top);
  if (row >= 0) ListViewClickItem(list, row);
  InvalidateRect(list, nullptr, TRUE);
}

// Where the item dialog opens: the list's left edge + 10, the cursor's height + 10.
POINT ConditionDialogPosition(HWND dialog) {
  RECT rect{};
  GetWindowRect(ConditionList(dialog), &rect);
  POINT cursor{};
  GetCursorPos(&cursor);
  // Screen coordinates: a list whose left edge is at 200 and a cursor at height 340 put the dialog
  // at (210, 350).
  return POINT{rect.left + 10, cursor.y + 10};
}

// Bundles what the item dialog needs into one record. The working item and the record live on this
// stack frame, so pointers to them end with the call. Callers treat false as cancelled and leave
// the list as it is.
bool EditConditionItem(HWND dialog, QRNCondition& conditions, QRNConditionItem& item) {
  QRNConditionItem working;
  QRNConditionItem::EditRecord record;
  const POINT position = ConditionDialogPosition(dialog);
  record.m_parent = dialog;
  record.m_list = &conditions;
  record.m_x = position.x;
  record.m_y = position.y;
  record.m_working = &working;
  return item.EditInDialog(record);
}

void ConditionNew(HWND dialog, QRNCondition& conditions) {
  QRNConditionItem item;
  if (!EditConditionItem(dialog, conditions, item)) return;
  // The selection is read after the dialog closes. With row 2 selected the new item goes to
  // position 3; with nothing selected it goes to the front.
  const int selected = ListViewGetSelectedIndex(ConditionList(dialog));
  const size_t position = selected >= 0 ? size_t(selected) + 1 : 0;
  conditions.InsertItemAt(item, position);
  RefillConditionList(dialog, conditions, int(position < conditions.GetCount() ? position : conditions.GetCount() - 1));
}

void ConditionMove(HWND dialog, QRNCondition& conditions, bool down) {
  const int selected = ListViewGetSelectedIndex(ConditionList(dialog));
  // When MoveItem answers false, the rows are not refilled and the selection stays. After a
  // successful move the selection follows the item: row 3 moved down is clicked again as row 4.
  if (selected < 0 || !conditions.MoveItem(size_t(selected), down)) return;
  RefillConditionList(dialog, conditions, down ? selected + 1 : selected - 1);
}

void ConditionDelete(HWND dialog, QRNCondition& conditions) {
  HWND list = ConditionList(dialog);
  const int selected = ListViewGetSelectedIndex(list);
  if (selected < 0 || !conditions.RemoveItem(size_t(selected))) return;
  // The dialog's current-item extra is dropped before the rows are rebuilt, so that it does not
  // stay on after its item was removed.
  ConditionsPanel::ClearCurrentConditionItem(dialog);
  // An emptied list has no row to click, but New and the list must stay enabled so that conditions
  // can be added again.
  if (conditions.IsEmpty()) {
    FillConditionRows(list, conditions);
    ConditionsPanel::EnableNewAndList(dialog, true);
    return;
  }
  // Clicks the row above the deleted one: deleting row 3 selects row 2, deleting row 0 selects the
  // new row 0.
  RefillConditionList(dialog, conditions, selected > 0 ? selected - 1 : 0);
}

void ConditionDuplicate(HWND dialog, QRNCondition& conditions) {
  const int selected = ListViewGetSelectedIndex(ConditionList(dialog));
  if (selected < 0) return;
  QRNConditionItem copy;
  copy.CopyFrom(*conditions.GetItem(size_t(selected)), conditions.GetOwner());
  conditions.InsertItemAt(copy, size_t(selected) + 1);
  RefillConditionList(dialog, conditions, selected + 1);
}

// Copies are made with a null owner, since the clipboard belongs to no form; ConditionPaste
// supplies the receiving list's owner. A single copy replaces what the clipboard held, and it
// returns before clearing when no row is selected, so the earlier contents survive.
void ConditionCopy(HWND dialog, QRNCondition& conditions, bool all) {
  QRNCondition& clipboard = QRNCondition::GetClipboard();
  if (all) {
    clipboard.CopyFrom(conditions, nullptr);
    return;
  }
  const int selected = ListViewGetSelectedIndex(ConditionList(dialog));
  if (selected < 0) return;
  clipboard.ClearAllItems();
  QRNConditionItem copy;
  copy.CopyFrom(*conditions.GetItem(size_t(selected)), nullptr);
  clipboard.AppendItem(copy);
}

void ConditionPaste(HWND dialog, QRNCondition& conditions) {
  const QRNCondition& clipboard = QRNCondition::GetClipboard();
  if (clipboard.IsEmpty()) return;
  const int selected = ListViewGetSelectedIndex(ConditionList(dialog));
  // The items go in as a block, in clipboard order, behind the selected row. With row 1 selected
  // and three items they take positions 2, 3 and 4; position ends at 5 and row 4 is clicked. The
  // early return for an empty clipboard keeps position - 1 from becoming -1.
  size_t position = selected >= 0 ? size_t(selected) + 1 : 0;
  for (const QRNConditionItem& item : clipboard.GetItems()) {
    QRNConditionItem copy;
    copy.CopyFrom(item, conditions.GetOwner());
    conditions.InsertItemAt(copy, position++);
  }
  RefillConditionList(dialog, conditions, int(position) - 1);
}

// The popup menu, when it was opened on the list.
DialogExtraPopupMenu* ConditionMenuOnList(HWND dialog) {
  DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(dialog, kConditionsPanelMenu);
  // The right click on the list stores the list's id in m_reserved. Another owner of command 249
  // can thus be told apart from this menu, and a zero here means the menu was last opened
  // elsewhere or its New was already used.
  return menu != nullptr && menu->m_reserved == uint32_t(kConditionsPanelList) ? menu : nullptr;
}

void ConditionKeyDown(HWND dialog, QRNCondition& conditions, WORD key) {
  // A disabled New button stands for a read-only panel, so the keys must not move or delete
  // anything either. The menu's delete takes the same route and obeys the same rule.
  if (!IsConditionNewEnabled(dialog)) return;
  if (key == VK_LEFT) {
    ConditionMove(dialog, conditions, false);
  } else if (key == VK_RIGHT) {
    ConditionMove(dialog, conditions, true);
  } else if (key == VK_DELETE) {
    ConditionDelete(dialog, conditions);
  }
}

void ConditionDisplayText(QRNCondition& conditions, NMLVDISPINFOA* info) {
  // A buffer size of zero or less has to be turned away here, because the length computed below
  // takes one off it before converting to an unsigned type.
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const QRNConditionItem* item = conditions.GetItem(size_t(info->item.iItem));
  const std::string text = item != nullptr ? item->GetColumnText(uint32_t(info->item.iSubItem), conditions.GetOwner()) : std::string();
  // Cuts the text to leave a byte for the terminator: 300 bytes into a buffer of 260 copies 259.
  const size_t length = text.size() < size_t(info->item.cchTextMax - 1) ? text.size() : size_t(info->item.cchTextMax - 1);
  std::memcpy(info->item.pszText, text.data(), length);
  info->item.pszText[length] = '\0';
}

// Works in two stages. The prepaint answer asks the list to report each item, and the item stage
// then picks the colour. The colour is set for unfiltered rows too, so each row gets its own
// whatever was drawn before it.
LRESULT ConditionCustomDraw(QRNCondition& conditions, NMLVCUSTOMDRAW* draw) {
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  const QRNConditionItem* item = conditions.GetItem(size_t(draw->nmcd.dwItemSpec));
  const ConditionFunction* function = item != nullptr ? ConditionFunctionTable::GetFunction(item->GetFunction()) : nullptr;
  const bool filtered = function != nullptr && (function->m_flags & ConditionFunctionTable::kFlagSpeakerBase) != 0;
  draw->clrText = filtered ? kConditionFilteredColour : RGB(0, 0, 0);
  return CDRF_NEWFONT;
}

bool ConditionNotify(HWND dialog, QRNCondition& conditions, NMHDR* header, LRESULT* answer) {
  switch (header->code) {
    case LVN_KEYDOWN:
      ConditionKeyDown(dialog, conditions, reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey);
      return true;
    case LVN_GETDISPINFOA:
      ConditionDisplayText(conditions, reinterpret_cast<NMLVDISPINFOA*>(header));
      return true;
    case NM_CUSTOMDRAW:
      // False hands the drawing back to the list; the other handled notifications answer 0.
      if (!bColorEditorFilteredConditionItems.GetBool()) return false;
      *answer = ConditionCustomDraw(conditions, reinterpret_cast<NMLVCUSTOMDRAW*>(header));
      return true;
    case NM_RCLICK: {
      DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(dialog, kConditionsPanelMenu);
      if (menu == nullptr) return false;
      // Marked before the menu opens, because the commands it sends are checked against this mark
      // by ConditionMenuOnList.
      menu->m_reserved = uint32_t(kConditionsPanelList);
      POINT cursor{};
      GetCursorPos(&cursor);
      TrackPopupMenu(menu->m_subMenu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, dialog, nullptr);
      return true;
    }
    case NM_DBLCLK: {
      // A double click on the empty area reports row -1, which counts as handled but opens
      // nothing.
      const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
      QRNConditionItem* item = row >= 0 ? conditions.GetItem(size_t(row)) : nullptr;
      if (item == nullptr) return true;
      if (EditConditionItem(dialog, conditions, *item)) {
        // Rebuilds the columns from the stored fractions, so widths dragged since the last
        // SaveConditionColumnWidths are replaced.
        SetUpConditionColumns(ConditionList(dialog));
        RefillConditionList(dialog, conditions, row);
      }
      return true;
    }
    default:
      return false;
  }
}

bool ConditionCommand(HWND dialog, QRNCondition& conditions, int id) {
  switch (id) {
    case kConditionMenuNew:
      if (DialogExtraPopupMenu* menu = ConditionMenuOnList(dialog)) {
        // Clears the mark before the dialog runs, so one right click allows one New and a later
        // 249 from another menu is not taken for this one. The New button below needs no mark.
        menu->m_reserved = 0;
        ConditionNew(dialog, conditions);
      }
      return true;
    case kConditionsPanelNew:
      ConditionNew(dialog, conditions);
      return true;
    case kConditionsPanelUp:
      ConditionMove(dialog, conditions, false);
      return true;
    case kConditionsPanelDown:
      ConditionMove(dialog, conditions, true);
      return true;
    case kConditionMenuDuplicate:
      if (ConditionMenuOnList(dialog) != nullptr) ConditionDuplicate(dialog, conditions);
      return true;
    case kConditionMenuCopy:
      ConditionCopy(dialog, conditions, false);
      return true;
    case kConditionMenuCopyAll:
      ConditionCopy(dialog, conditions, true);
      return true;
    case kConditionMenuPaste:
      ConditionPaste(dialog, conditions);
      return true;
    case kConditionMenuDelete:
      if (ConditionMenuOnList(dialog) != nullptr) ConditionKeyDown(dialog, conditions, VK_DELETE);
      return true;
    default:
      return false;
  }
}

bool HandleConditionsPanel(HWND__* dialog, QRNCondition& conditions, uint32_t message, uintptr_t wParam,
                           intptr_t lParam, intptr_t* result) {
  if (dialog == nullptr) return false;
  LRESULT answer = 0;
  bool handled = false;
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header == nullptr || header->idFrom != UINT_PTR(kConditionsPanelList)) return false;
    handled = ConditionNotify(dialog, conditions, header, &answer);
    // A dialog procedure returns notification answers through DWLP_MSGRESULT; the custom draw
    // flags would not reach the list otherwise.
    if (handled) SetWindowLongPtrA(dialog, DWLP_MSGRESULT, answer);
  } else if (message == WM_COMMAND) {
    handled = ConditionCommand(dialog, conditions, LOWORD(wParam));
  } else if (message == kConditionsPanelRedrawRow) {
    HWND list = ConditionList(dialog);
    const int selected = ListViewGetSelectedIndex(list);
    // Redrawing makes the list ask for the row's texts again, so a change to the item shows
    // without a refill.
    if (selected >= 0) SendMessageA(list, LVM_REDRAWITEMS, WPARAM(selected), LPARAM(selected));
    handled = true;
  }
  if (handled && result != nullptr) *result = intptr_t(answer);
  return handled;
}

bool FillConditionsPanelRows(HWND__* dialog, QRNCondition& conditions, bool flag) {
  HWND list = dialog != nullptr ? ConditionList(dialog) : nullptr;
  if (list == nullptr) return false;
  ConditionsPanel::ClearCurrentConditionItem(dialog);
  SetUpConditionColumns(list);
  FillConditionRows(list, conditions);
  // Enables New and the list whatever state they were in. A caller that wants the panel disabled
  // has to do so after the fill.
  ConditionsPanel::EnableNewAndList(dialog, true);
  // Fills repeat on the same dialog, and the menu must be attached once.
  if (QRNDialog::FindPopupMenu(dialog, kConditionsPanelMenu) == nullptr) {
    QRNDialog::AddPopupMenu(dialog, kConditionsPanelMenu);
  }
  InvalidateRect(dialog, nullptr, TRUE);
  InvalidateRect(list, nullptr, TRUE);
  conditions.SetPanelFlag(flag ? 1 : 0);
  return true;
}

void RemoveConditionExtra(HWND dialog, uint8_t type) {
  BaseExtraList* extras = QRNDialog::GetExtraList(dialog);
  if (extras != nullptr) extras->RemoveExtra(type);
}

}  // namespace

namespace ConditionsPanel {

void Install() {
  QRNCondition::PanelFunctions functions;
  functions.m_fill = &FillConditionsPanelRows;
  functions.m_handle = &HandleConditionsPanel;
  QRNCondition::SetPanelFunctions(functions);
}

bool CreateConditionsPanel(HWND dialog, HWND placeholder, int templateID) {
  if (dialog == nullptr || placeholder == nullptr) return false;
  // A second call for the same dialog succeeds without building a second panel.
  if (QRNDialog::GetExtraData(dialog, kDialogExtraConditionsDialog) != nullptr) return true;
  BaseExtraList* extras = QRNDialog::GetExtraList(dialog);
  if (extras == nullptr) extras = QRNDialog::CreateExtraList(dialog);
  if (extras == nullptr) return false;
  RECT rect{};
  GetWindowRect(placeholder, &rect);
  // Maps both corners of the rectangle from screen to dialog coordinates, as the child window is
  // placed relative to its parent. A captioned placeholder at (12, 100) gives x 12 and y 120.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  int top = rect.top + 10;
  if (GetWindowTextLengthA(placeholder) > 0) top += 10;
  auto* subWindow = new QRNSubWindow;
  subWindow->m_instance = GetModuleHandleA(nullptr);
  subWindow->m_parent = dialog;
  subWindow->m_x = rect.left;
  subWindow->m_y = top;
  subWindow->m_anchor = placeholder;
  if (!subWindow->CreateFromTemplate(templateID)) {
    // Until the extra below takes the subwindow over, this function has to delete it itself.
    delete subWindow;
    return false;
  }
  extras->AddExtra(new DialogExtraConditionsDialog(subWindow));
  SetFocus(placeholder);
  return true;
}

void RemoveConditionsDialogExtra(HWND dialog) { RemoveConditionExtra(dialog, kDialogExtraConditionsDialog); }

void ClearCurrentConditionItem(HWND dialog) { RemoveConditionExtra(dialog, kDialogExtraCurrCondItem); }

void EnableConditionControls(HWND dialog, bool enable) {
  for (int id : {kConditionsPanelList, kConditionsPanelUp, kConditionsPanelDown, kConditionsPanelNew}) {
    EnableWindow(GetDlgItem(dialog, id), enable);
  }
}

void EnableNewAndList(HWND dialog, bool enable) {
  for (int id : {kConditionsPanelList, kConditionsPanelNew}) EnableWindow(GetDlgItem(dialog, id), enable);
}

void ShowConditions(HWND dialog, QRNCondition* conditions) {
  if (conditions != nullptr) {
    conditions->FillConditionsPanel(dialog, true);
  } else {
    // The empty list may go out of scope after the fill, since it produced no rows and so left no
    // item pointers in the control.
    QRNCondition empty;
    empty.FillConditionsPanel(dialog, true);
  }
  // Must follow the fill, which enables New and the list even for the null case.
  EnableConditionControls(dialog, conditions != nullptr);
}

void SaveConditionColumnWidths(HWND dialog) {
  HWND list = ConditionList(dialog);
  if (list == nullptr) return;
  const int width = ConditionListWidth(list);
  if (width <= 0) return;
  for (int column = 0; column < kConditionColumnCount; ++column) {
    const int columnWidth = int(SendMessageA(list, LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
    // A 125 pixel column in a width of 500 is kept as 0.25. A column dragged to zero keeps its
    // earlier fraction, so it can be seen again in the next panel.
    if (columnWidth > 0) g_conditionColumnFractions[column] = double(columnWidth) / double(width);
  }
}

double GetColumnFraction(int column) {
  return column >= 0 && column < kConditionColumnCount ? g_conditionColumnFractions[column] : 0.0;
}

}  // namespace ConditionsPanel
