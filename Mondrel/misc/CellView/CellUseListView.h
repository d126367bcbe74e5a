#pragma once
// The presentation of a bound object's cell-use list in a list view (unit
// QRNDialog): the columns, one text-on-request row per entry, the row texts
// and the sort. Used by the use reports. UI thread only.

#include <cstddef>
#include <cstdint>

#include "Platform/Win32/Win32User.h"

class QRNCellUseList;
struct QRNCellUseEntry;
class QRNForm;

namespace QRNDialog {

// Full-row select, grid lines, info tips; the five cell-use columns; sort key 1.
void SetupCellUseListView(HWND listView);
// One row per entry of list, in list order, carrying the entry.
void FillCellUseListView(const QRNCellUseList& list, HWND listView);
// LVN_GETDISPINFO text: worldspace editor ID ("Interior"), "%08X" cell ID,
// cell editor ID, "%i, %i" grid ("Interior"), "%i" count.
void GetCellUseItemText(NMLVDISPINFOA* info);
// The text of one column of an entry into text (size bytes).
void GetCellUseColumnText(const QRNCellUseEntry& entry, int column, char* text, size_t size);
// The sort by key ±(column + 1); 1 (descending -1) for other keys.
int CompareCellUseEntries(const QRNCellUseEntry* first, const QRNCellUseEntry* second, int32_t key);
// The in-use dialog's cell list (rows of fixed texts carrying the cells):
// false for a form that keeps no cell-use list.
bool FillInUseCellList(HWND listView, QRNForm* form);
// The cell-use list a form keeps (bound objects), or null.
const QRNCellUseList* GetFormCellUseList(const QRNForm* form);

}  // namespace QRNDialog
