#pragma once
// The list of the report windows on dialog 387 (the lock list and the
// leveled actor report): its columns, its sort on a column click and its
// place in the window. UI thread.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

struct ReportListColumn {
  const char* header;
  double width;  // share of the list's client width less a vertical scroll bar
};

// Full-row selection and grid lines, and the columns, all centred.
void SetupReportListColumns(HWND list, const ReportListColumn* columns, int count);
// A click on column: the list's sort key (its user data) becomes column + 1,
// or is negated when it already is +-(column + 1); the rows are sorted by compare.
void SortReportListByColumn(HWND list, int column, PFNLVCOMPARE compare);
// The list 10 pixels in from the client area's left and top, as wide as
// the client's right edge less 30 and as high as its bottom edge less 45.
void PlaceReportList(HWND window, HWND list);
// The list's notifications that both reports treat alike: row texts through
// fillRow, a column click sorts by compare, Ctrl+F5 exports the list. True when handled.
bool HandleReportListNotify(HWND list, const NMHDR* header, void (*fillRow)(NMLVDISPINFOA*), PFNLVCOMPARE compare);
// The reports' buttons: Export (1593) exports the list, OK and Cancel destroy the window. True when handled.
bool HandleReportListCommand(HWND window, HWND list, WPARAM wParam);
