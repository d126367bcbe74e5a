/*
 * Drives the controls through which a QRNWeatherList is edited in its owner's dialog. LoadDialog
 * puts the weathers into the combo and then moves the ones already listed from there into rows.
 * Adding and deleting keep up that exchange, so a weather is offered or listed but not both. Each
 * row carries a pointer to an Entry that the list owns; edits go straight into that entry, and the
 * row asks for its text when drawn. GetDialog finally drops empty entries and rebuilds list and
 * rows from what is left. Two settings silence the check on the sum: one in the list, one shared
 * by the process.
 */
#include "Mondrel/QRNForms/WeatherListDialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace {

// Holds for every weather list in the process, whereas m_warningState belongs to a single list.
bool g_warningStopped = false;

using Entry = QRNWeatherList::Entry;

// The control IDs come from the list rather than from constants, so the same code serves each
// dialog that hosts the component.
HWND ListView(const QRNWeatherList* list, HWND window) { return GetDlgItem(window, int(list->m_uiWeatherListID)); }
HWND Combo(const QRNWeatherList* list, HWND window) { return GetDlgItem(window, int(list->m_uiComboBoxID)); }
HWND AddButton(const QRNWeatherList* list, HWND window) { return GetDlgItem(window, int(list->m_uiAddButtonID)); }

int ItemCount(HWND listView) { return int(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0)); }
int ComboCount(HWND combo) { return int(SendMessageA(combo, CB_GETCOUNT, 0, 0)); }

// A row's item data is the address of its entry, as stored by AddItem. It is valid only while the
// list still owns that entry, and callers test it for null.
Entry* ItemEntry(HWND listView, int item) { return static_cast<Entry*>(ListViewGetItemData(listView, item)); }

// The combo and the add button are usable while the combo lists a weather.
void UpdateAddControls(const QRNWeatherList* list, HWND window) {
  HWND combo = Combo(list, window);
  const bool any = ComboCount(combo) > 0;
  // CB_GETCURSEL gives -1 when nothing is selected; the first weather is then chosen so that the
  // add button has something to add.
  if (any && SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) ComboBoxSetCurSel(combo, 0);
  EnableWindow(combo, any);
  EnableWindow(AddButton(list, window), any);
}

// The row stores no text, only the entry. HandleNotify supplies the three columns on
// LVN_GETDISPINFOA, so a changed entry needs a repaint and no update of the row.
void AddItem(HWND listView, Entry* entry) { ListViewInsertCallbackRow(listView, entry, 3, -1); }

// Removes the entry's row (the selection moves to the row now in its place,
// or the last), gives its weather back to the combo and frees it.
void DeleteEntry(QRNWeatherList* list, HWND window, int item) {
  HWND listView = ListView(list, window);
  Entry* entry = ItemEntry(listView, item);
  if (entry == nullptr) return;
  // The row goes first, while the entry still exists, because the list view may ask for its text
  // as long as the row is there.
  SendMessageA(listView, LVM_DELETEITEM, WPARAM(item), 0);
  const int count = ItemCount(listView);
  // With 4 rows, deleting row 1 selects the new row 1; deleting row 3 leaves 3 rows, so row 2 is
  // selected.
  if (count > 0) ListViewSelectItem(listView, item < count ? item : count - 1, false);
  if (entry->m_weather != nullptr) {
    ComboBoxAddItem(Combo(list, window), entry->m_weather->GetFormEditorID(), entry->m_weather, false);
  }
  UpdateAddControls(list, window);
  // DetachEntry returns a unique_ptr that is not kept, so the entry dies at the end of this
  // statement. Everything that reads it, such as handing back its weather, has to come before.
  list->DetachEntry(entry);  // freed here
}

// Moves the selected weather from the combo into a new row. The user is asked for a global on the
// way, and having none is allowed.
void AddFromCombo(QRNWeatherList* list, HWND window) {
  HWND combo = Combo(list, window);
  const int selected = int(SendMessageA(combo, CB_GETCURSEL, 0, 0));
  auto* weather = static_cast<QRNWeather*>(ComboBoxGetItemData(combo, selected));
  if (selected < 0 || weather == nullptr) return;
  const uint8_t globalType = kFormTypeGLOB;
  auto* global = dynamic_cast<QRNGlobal*>(SelectComponentForm(window, &globalType, 1, nullptr));
  // The entry starts with chance 0. If no global was picked and the user enters no chance,
  // GetDialog drops it again.
  AddItem(ListView(list, window), list->AddEntry(weather, 0, global));
  SendMessageA(combo, CB_DELETESTRING, WPARAM(selected), 0);
  const int left = ComboCount(combo);
  // The selection stays at the same position, or moves to the last one: taking index 4 of 5 leaves
  // 4 weathers, so index 3 is selected.
  if (left > 0) ComboBoxSetCurSel(combo, selected < left ? selected : left - 1);
  UpdateAddControls(list, window);
}

// Runs the modal warning dialog; the ID of the pressed button becomes the result of
// DialogBoxParamA in CheckChances.
INT_PTR CALLBACK WarningDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id == WeatherListDialog::kScaleButton || id == WeatherListDialog::kStopWarningButton ||
        id == WeatherListDialog::kIgnoreButton || id == WeatherListDialog::kRetryButton) {
      EndDialog(dialog, id);
      return TRUE;
    }
  }
  if (message == WM_CLOSE) {
    // By default a dialog turns WM_CLOSE into an IDCANCEL command, which is not among the IDs
    // accepted above. Closing the window is therefore answered here and counts as ignore.
    EndDialog(dialog, WeatherListDialog::kIgnoreButton);
    return TRUE;
  }
  return FALSE;
}

// A dialog procedure's return value only says that the message was handled. The answer to the
// notification itself travels in DWLP_MSGRESULT, where TRUE makes the list view drop the pending
// change.
void Refuse(HWND window, INT_PTR* result) {
  *result = TRUE;
  SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
}

// The return value tells whether the notification was dealt with here; result is written only when
// a change is refused.
bool HandleNotify(QRNWeatherList* list, HWND window, const NMHDR* header, INT_PTR* result) {
  HWND listView = ListView(list, window);
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      // The const is cast away because the list view expects the text to be written into the
      // buffer this structure points to.
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
      const auto* entry = reinterpret_cast<const Entry*>(info->item.lParam);
      if (entry == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr) return true;
      const char* text = "";
      char number[16];
      // The subitem numbers are those set up by SetupColumns, not the order on screen: 0 is the
      // chance although it is displayed second.
      if (info->item.iSubItem == 0) {
        std::snprintf(number, sizeof(number), "%d", entry->m_chance);
        text = number;
      } else if (info->item.iSubItem == 1) {
        text = entry->m_weather != nullptr ? entry->m_weather->GetFormEditorID() : "";
      } else if (info->item.iSubItem == 2) {
        text = entry->m_global != nullptr ? entry->m_global->GetFormEditorID() : "--";
      }
      std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text);
      return true;
    }
    case LVN_ENDLABELEDITA: {
      const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(header);
      Entry* entry = ItemEntry(listView, info->item.iItem);
      // The text is null when the user cancelled the edit; the chance then stays as it was.
      if (entry == nullptr || info->item.pszText == nullptr) return true;
      const int32_t chance = int32_t(std::atoi(info->item.pszText));
      // atoi gives 0 for text that does not start with a number, so "abc", an empty text and "0"
      // all keep the old chance, while "25" stores 25.
      if (chance != 0) entry->m_chance = chance;
      return true;
    }
    case NM_DBLCLK: {
      const int item = ListViewGetSelectedIndex(listView);
      if (item >= 0) SendMessageA(listView, LVM_EDITLABELA, WPARAM(item), 0);
      return true;
    }
    case NM_RCLICK:
      // The menu is opened on behalf of this list view's ID. HandleMessage compares that ID later
      // to tell whose delete command it received.
      ShowComponentPopupMenu(window, list->m_uiPopupID, int(list->m_uiWeatherListID));
      return true;
    case LVN_KEYDOWN: {
      const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
      if (key->wVKey != VK_DELETE) return false;
      const int item = ListViewGetSelectedIndex(listView);
      if (item >= 0) DeleteEntry(list, window, item);
      return true;
    }
    case LVN_ITEMCHANGING: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
      // Moving from row 2 to row 5 sends a change for row 2 whose old state has the focus and
      // whose new state lacks it. Only that one starts the check; other state changes pass
      // through.
      const bool focusLeaves = (change->uChanged & LVIF_STATE) != 0 && (change->uOldState & LVIS_FOCUSED) != 0 &&
                               (change->uNewState & LVIS_FOCUSED) == 0;
      if (!focusLeaves) return false;
      if (!WeatherListDialog::CheckChances(list, window)) Refuse(window, result);
      return true;
    }
    default: return false;
  }
}

}  // namespace

void WeatherListDialog::Install() {
  QRNWeatherList::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_setupColumns = &SetupColumns;
  functions.m_loadDialog = &LoadDialog;
  functions.m_getDialog = &GetDialog;
  functions.m_clearDialog = &ClearDialog;
  QRNWeatherList::SetDialogFunctions(functions);
}

bool WeatherListDialog::IsWarningStopped() { return g_warningStopped; }
void WeatherListDialog::SetWarningStopped(bool stopped) { g_warningStopped = stopped; }

bool WeatherListDialog::HandleMessage(QRNWeatherList* list, HWND window, uint32_t message, WPARAM wParam,
                                      LPARAM lParam, INT_PTR* result) {
  INT_PTR ignored = 0;
  // Callers may pass no result; the handlers below can then still write through the pointer.
  if (result == nullptr) result = &ignored;
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || header->idFrom != list->m_uiWeatherListID) return false;
    return HandleNotify(list, window, header, result);
  }
  if (message != WM_COMMAND) return false;
  const uint32_t id = LOWORD(wParam);
  if (id == list->m_uiAddButtonID && HIWORD(wParam) == BN_CLICKED) {
    AddFromCombo(list, window);
    return true;
  }
  // An lParam of 0 marks a command from a menu rather than from a control. If the menu was opened
  // for another control, false is returned so that its owner can take the command.
  if (id == list->m_deleteCommandID && lParam == 0 &&
      GetComponentPopupMenuControl(window, list->m_uiPopupID) == int(list->m_uiWeatherListID)) {
    const int item = ListViewGetSelectedIndex(ListView(list, window));
    if (item >= 0) DeleteEntry(list, window, item);
    return true;
  }
  return false;
}

// Stops at the first control that is missing, so one warning is given per call even if several are
// absent.
bool WeatherListDialog::Validate(QRNWeatherList* list, HWND window) {
  const struct {
    uint32_t id;
    const char* text;
  } controls[] = {
      {list->m_uiWeatherListID, "Dialog box missing uiWeatherListID (%d) control for QRNWeatherList form component."},
      {list->m_uiComboBoxID, "Dialog box missing uiComboBoxID (%d) control for QRNWeatherList form component."},
      {list->m_uiAddButtonID, "Dialog box missing uiAddButtonID (%d) control for QRNWeatherList form component."},
  };
  for (const auto& control : controls) {
    if (GetDlgItem(window, int(control.id)) == nullptr) {
      ReportWarning(WarningCategory::Dialogue, control.text, int(control.id));
      return false;
    }
  }
  if (QRNDialog::FindPopupMenu(window, list->m_uiPopupID) == nullptr) {
    ReportWarning(WarningCategory::Dialogue,
                  "Dialog box missing uiPopupID (%d) control for QRNWeatherList form component.", int(list->m_uiPopupID));
    return false;
  }
  return true;
}

void WeatherListDialog::SetupColumns(QRNWeatherList* list, HWND window) {
  AttachComponentPopupMenu(window, list->m_uiPopupID);
  HWND listView = ListView(list, window);
  if (listView == nullptr) return;
  // The first value is the mask and the second the new state, so other extended styles stay
  // untouched.
  SendMessageA(listView, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  SetWindowLongPtrA(listView, GWL_STYLE, GetWindowLongPtrA(listView, GWL_STYLE) | LVS_EDITLABELS);
  // Column 0 is deleted each time because the rest move down. Starting from no columns keeps a
  // repeated call from doubling them.
  for (int column = ListViewGetColumnCount(listView); column > 0; --column) {
    SendMessageA(listView, LVM_DELETECOLUMN, 0, 0);
  }
  // Chance goes in front of the weather column and so ends up as subitem 0. It has to be that one,
  // because a list view edits labels only in subitem 0.
  ListViewInsertColumn(listView, 1, "Weather Type", 100, LVCFMT_LEFT);
  ListViewInsertColumn(listView, 0, "Chance", 50, LVCFMT_LEFT);
  ListViewInsertColumn(listView, 2, "全局", 50, LVCFMT_LEFT);
  int order[3] = {1, 0, 2};  // "Weather Type", "Chance", "全局"
  // Changes the display order alone; the subitem numbers used in HandleNotify stay the same.
  SendMessageA(listView, LVM_SETCOLUMNORDERARRAY, 3, LPARAM(order));
}

// The combo has to be filled before the rows, since a listed weather is found and taken out there
// by its editor ID.
void WeatherListDialog::LoadDialog(QRNWeatherList* list, HWND window) {
  HWND listView = ListView(list, window);
  HWND combo = Combo(list, window);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
    for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeWTHR); ++i) {
      QRNForm* weather = handler->GetFormAt(kFormTypeWTHR, i);
      if (weather != nullptr) ComboBoxAddItem(combo, weather->GetFormEditorID(), weather, false);
    }
  }
  SendMessageA(listView, LVM_DELETEALLITEMS, 0, 0);
  // Sorted before the rows are added, because they are added in list order.
  list->Sort(&QRNWeatherList::CompareByChance);
  for (uint32_t i = 0; i < list->GetCount(); ++i) {
    Entry* entry = list->GetEntry(i);
    if (entry->m_weather == nullptr) continue;
    const int index = int(SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(entry->m_weather->GetFormEditorID())));
    // A weather not found in the combo gets no row. This also applies to a second entry for a
    // weather whose name was already taken out, and GetDialog later removes entries without a row.
    if (index < 0) continue;
    SendMessageA(combo, CB_DELETESTRING, WPARAM(index), 0);
    AddItem(listView, entry);
  }
  EnableWindow(listView, TRUE);
  if (ComboCount(combo) > 0) ComboBoxSetCurSel(combo, 0);
  UpdateAddControls(list, window);
}

void WeatherListDialog::GetDialog(QRNWeatherList* list, HWND window) {
  HWND listView = ListView(list, window);
  if (listView == nullptr) return;
  std::vector<std::unique_ptr<Entry>> kept;
  for (int item = 0; item < ItemCount(listView); ++item) {
    // Ownership moves from the list to a local pointer, so an entry that is not kept is freed at
    // the end of the pass. A chance of 0 is enough to stay if a global is set.
    std::unique_ptr<Entry> entry = list->DetachEntry(ItemEntry(listView, item));
    if (entry && (entry->m_chance != 0 || entry->m_global != nullptr)) kept.push_back(std::move(entry));
  }
  // The list holds what its rows show: rows without a chance or a global are gone.
  SendMessageA(listView, LVM_DELETEALLITEMS, 0, 0);
  // The kept entries are already detached, so this destroys only those that had no row.
  list->Clear();
  for (auto& entry : kept) {
    // The plain pointer is taken before the move empties the unique_ptr; the entry itself stays at
    // the same address.
    Entry* shown = entry.get();
    list->InsertByChance(std::move(entry));
    AddItem(listView, shown);
  }
}

// Empties and disables the controls without touching the list's entries; LoadDialog fills and
// enables them again.
void WeatherListDialog::ClearDialog(QRNWeatherList* list, HWND window) {
  HWND listView = ListView(list, window);
  HWND combo = Combo(list, window);
  SendMessageA(listView, LVM_DELETEALLITEMS, 0, 0);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  EnableWindow(listView, FALSE);
  EnableWindow(combo, FALSE);
  EnableWindow(AddButton(list, window), FALSE);
}

bool WeatherListDialog::CheckChances(QRNWeatherList* list, HWND window) {
  if (list->m_warningState == QRNWeatherList::WarningState::kIgnored || g_warningStopped) return true;
  HWND listView = ListView(list, window);
  int32_t sum = 0;
  for (int item = 0; item < ItemCount(listView); ++item) {
    if (const Entry* entry = ItemEntry(listView, item)) sum += entry->m_chance;
  }
  // After a retry the next focus change is refused as well, without a question. The state is then
  // normal again, and the change after that is checked as usual.
  if (list->m_warningState == QRNWeatherList::WarningState::kRetryPending) {
    list->m_warningState = QRNWeatherList::WarningState::kNormal;
    return false;
  }
  // The focus may still move, and ScaleChances is not reached with a divisor of 0.
  if (sum == 0) {
    MessageBoxA(window, "Your weather list contains no valid entries.", "WARNING!", MB_OK);
    return true;
  }
  if (sum == 100) return true;
  // If the dialog cannot be created the result is -1, which takes the default case and lets the
  // focus go.
  switch (DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kWarningDialog), window, &WarningDialogProc, 0)) {
    case kScaleButton: ScaleChances(listView, sum); break;
    case kStopWarningButton: g_warningStopped = true; break;
    case kIgnoreButton: list->m_warningState = QRNWeatherList::WarningState::kIgnored; break;
    case kRetryButton: list->m_warningState = QRNWeatherList::WarningState::kRetryPending; return false;
    default: break;
  }
  return true;
}

void WeatherListDialog::ScaleChances(HWND listView, int32_t sum) {
  if (sum == 0) return;
  for (int item = 0; item < ItemCount(listView); ++item) {
    if (Entry* entry = ItemEntry(listView, item)) {
      // Chances 20 and 60 have the sum 80 and become 25 and 75. Each row is rounded by itself, so
      // three chances of 1 become 33 each, 99 together.
      entry->m_chance = int32_t(std::floor(double(entry->m_chance) * 100.0 / double(sum) + 0.5));
    }
  }
  // Repainting is enough, as the rows fetch their chance from the entries.
  InvalidateRect(listView, nullptr, TRUE);
}
