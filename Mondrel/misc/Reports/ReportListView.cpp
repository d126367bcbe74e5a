/*
 * Gives report windows a shared list: proportional columns, a click-to-sort order, a fixed margin
 * and common handling of notifications and buttons. A window sets up the columns first, then
 * passes its WM_NOTIFY and WM_COMMAND data to the two handlers, whose false result leaves the
 * message to the caller. The sort state lives in the list's own user data, so nothing is shared
 * between windows.
 */
#include "Mondrel/misc/Reports/ReportListView.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"

void SetupReportListColumns(HWND list, const ReportListColumn* columns, int count) {
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  RECT client = {};
  GetClientRect(list, &client);
  // The scroll bar's width is taken off first, so shares adding up to 1 still fit beside it. With
  // 500 pixels left, a share of 0.25 gives 125.
  const double width = static_cast<double>(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
  for (int column = 0; column < count; ++column) {
    ListViewInsertColumn(list, column, columns[column].header, static_cast<int>(columns[column].width * width),
                         LVCFMT_CENTER);
  }
}

void SortReportListByColumn(HWND list, int column, PFNLVCOMPARE compare) {
  const LONG_PTR current = GetWindowLongPtrA(list, GWLP_USERDATA);
  // Keys start at 1 because 0 could not be negated. Clicking column 2 gives 3, then -3, then 3;
  // column 0 then gives 1.
  const LONG_PTR ascending = column + 1;
  const LONG_PTR key = (current == ascending || current == -ascending) ? -current : ascending;
  SendMessageA(list, LVM_SORTITEMS, static_cast<WPARAM>(key), reinterpret_cast<LPARAM>(compare));
  SetWindowLongPtrA(list, GWLP_USERDATA, key);
}

void PlaceReportList(HWND window, HWND list) {
  RECT client = {};
  GetClientRect(window, &client);
  MoveWindow(list, 10, 10, client.right - 30, client.bottom - 45, TRUE);
}

bool HandleReportListNotify(HWND list, const NMHDR* header, void (*fillRow)(NMLVDISPINFOA*), PFNLVCOMPARE compare) {
  switch (header->code) {
    case LVN_GETDISPINFOA:
      fillRow(reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header)));
      return true;
    case LVN_COLUMNCLICK:
      SortReportListByColumn(list, reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem, compare);
      return true;
    case LVN_KEYDOWN:
      if (reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_F5 && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        ExportListViewToTextFile(list);
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool HandleReportListCommand(HWND window, HWND list, WPARAM wParam) {
  constexpr int kExportButton = 1593;
  switch (LOWORD(wParam)) {
    case kExportButton:
      ExportListViewToTextFile(list);
      return true;
    case IDOK:
    case IDCANCEL:
      DestroyWindow(window);
      return true;
    default:
      return false;
  }
}
