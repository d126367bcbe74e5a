/*
 * Runs the modeless hotkey list. Its items hold pointers to the registry's rows rather than text:
 * the list asks for each cell through a notification, and sorting compares the rows themselves.
 * The window handle kept here limits the dialog to one and tells the add and remove calls whether
 * there is a list to update. The sort order lives in the list window's user data, so it has to be
 * set before sorting.
 */
#include "Mondrel/misc/RenderWindow/HotkeyDialog.h"

#include <cstdio>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"

namespace {

HWND g_hotkeyDialog = nullptr;

HWND HotkeyList() { return g_hotkeyDialog != nullptr ? GetDlgItem(g_hotkeyDialog, HotkeyDialog::kList) : nullptr; }

void AppendHotkeyItem(HWND list, const HotkeyRow* row) {
  // The item refers to the row itself, so the row must stay alive until HotkeyDialogRemoveRow or a
  // refill drops the item.
  ListViewInsertCallbackRow(list, const_cast<HotkeyRow*>(row), HotkeyDialog::kColumnCount, -1);
}

void FillHotkeyList(HWND list) {
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  ForEachHotkey([](const HotkeyRow& row, void* context) { AppendHotkeyItem(static_cast<HWND>(context), &row); }, list);
}

// The list view passes the two items' row pointers and the sort state given to LVM_SORTITEMS.
int CALLBACK CompareHotkeyItems(LPARAM a, LPARAM b, LPARAM sortState) {
  return CompareHotkeyRows(reinterpret_cast<const HotkeyRow*>(a), reinterpret_cast<const HotkeyRow*>(b),
                           static_cast<int>(sortState));
}

void SortHotkeyList(HWND list) {
  // The state is the column number plus one, negative for descending. Counting from one gives
  // column 0 a sign too.
  const LONG_PTR state = GetWindowLongPtrA(list, GWLP_USERDATA);
  SendMessageA(list, LVM_SORTITEMS, WPARAM(state), reinterpret_cast<LPARAM>(&CompareHotkeyItems));
}

void InitHotkeyDialog(HWND dialog) {
  g_hotkeyDialog = dialog;
  HWND list = GetDlgItem(dialog, HotkeyDialog::kList);
  RECT client{};
  GetClientRect(list, &client);
  // Room is kept for a vertical scroll bar, so the columns, whose shares add up to 1, fit beside
  // it. A width of 500 gives 200, 130, 85 and 85.
  const int width = static_cast<int>(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL);
  ListViewInsertColumn(list, 0, "Function", static_cast<int>(0.4 * width), LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "Edit Module", static_cast<int>(0.26 * width), LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "Current Hotkey", static_cast<int>(0.17 * width), LVCFMT_LEFT);
  ListViewInsertColumn(list, 3, "Default Hotkey", static_cast<int>(0.17 * width), LVCFMT_LEFT);
  FillHotkeyList(list);
  // State 1 sorts by function, ascending; SortHotkeyList reads it back on the next line.
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
  SortHotkeyList(list);
  ShowWindow(dialog, SW_SHOWNORMAL);
}

void AnswerHotkeyText(NMLVDISPINFOA& info) {
  if ((info.item.mask & LVIF_TEXT) == 0 || info.item.pszText == nullptr || info.item.cchTextMax <= 0) return;
  const auto* row = reinterpret_cast<const HotkeyRow*>(info.item.lParam);
  // When the notification carries no row pointer, it is fetched from the list by item index.
  if (row == nullptr) row = static_cast<const HotkeyRow*>(ListViewGetItemData(info.hdr.hwndFrom, info.item.iItem));
  char* buffer = info.item.pszText;
  const auto size = static_cast<uint32_t>(info.item.cchTextMax);
  // Ending the buffer here leaves an empty cell when there is no row or the column is unknown.
  buffer[0] = '\0';
  if (row == nullptr) return;
  switch (info.item.iSubItem) {
    case 0:
      std::snprintf(buffer, size, "%s", row->description.c_str() != nullptr ? row->description.c_str() : "");
      break;
    case 1:
      std::snprintf(buffer, size, "%s", row->module != nullptr ? row->module->GetName() : "");
      break;
    case 2:
      FormatHotkeyCombination(row->key, row->modifiers, buffer, size);
      break;
    case 3:
      FormatHotkeyCombination(row->defaultKey, row->defaultModifiers, buffer, size);
      break;
    default:
      break;
  }
}

void ClickHotkeyColumn(HWND list, int column) {
  const LONG_PTR state = GetWindowLongPtrA(list, GWLP_USERDATA);
  const LONG_PTR ascending = column + 1;
  // A click on a new column sorts it ascending, and a repeat click flips it. From state 1,
  // clicking column 2 gives 3, then -3, then 3 again.
  SetWindowLongPtrA(list, GWLP_USERDATA, state == ascending ? -ascending : ascending);
  SortHotkeyList(list);
}

}  // namespace

INT_PTR CALLBACK HotkeyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (g_hotkeyDialog != nullptr && g_hotkeyDialog != dialog) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      InitHotkeyDialog(dialog);
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(HotkeyDialog::kList)) return FALSE;
      if (header->code == UINT(LVN_GETDISPINFOA)) {
        AnswerHotkeyText(*reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return TRUE;
      }
      if (header->code == UINT(LVN_COLUMNCLICK)) {
        ClickHotkeyColumn(header->hwndFrom, reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem);
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        // Modeless: ending it destroys it, so a later command opens a fresh one.
        if (g_hotkeyDialog == dialog) g_hotkeyDialog = nullptr;
        DestroyWindow(dialog);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // Covers destruction by another route than Cancel, such as the owner closing. The comparison
      // keeps a different dialog's handle intact.
      if (g_hotkeyDialog == dialog) g_hotkeyDialog = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

HWND OpenHotkeyDialog(HWND owner) {
  if (g_hotkeyDialog != nullptr) return g_hotkeyDialog;
  // WM_INITDIALOG arrives before this call returns, so the handle is stored and the list filled by
  // then.
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(HotkeyDialog::kResource), owner, &HotkeyDialogProc, 0);
}

HWND GetHotkeyDialog() { return g_hotkeyDialog; }

void HotkeyDialogAddRow(const HotkeyRow* row) {
  if (HWND list = HotkeyList()) AppendHotkeyItem(list, row);
}

void HotkeyDialogRemoveRow(const HotkeyRow* row) {
  HWND list = HotkeyList();
  if (list == nullptr) return;
  // The search compares the pointer, not the row's contents, so it must be the one that was added.
  // A negative index means no item holds it.
  const int item = ListViewFindItemByData(list, const_cast<HotkeyRow*>(row));
  if (item >= 0) SendMessageA(list, LVM_DELETEITEM, WPARAM(item), 0);
}
