#pragma once
// CellList: the cell lists of the editor (the Cells window, the Cell View):
// six columns (editor ID, form ID, full name, loaded, coordinates,
// location) whose texts come on request, and their sort order. The list's
// item data is the cell; the Cells window keeps its sort key (column + 1,
// negative for descending) in the list's window user data. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

class QRNObjectCELL;
class QRNWorldSpace;

constexpr int kCellListColumnCount = 6;

// "bSortLoadedCellsAtTop:General": loaded cells sort before all others.
bool IsSortingLoadedCellsAtTop();
void SetSortingLoadedCellsAtTop(bool atTop);

// Removes every column of the list and inserts the six cell columns, sized
// from the list's client width less the vertical scroll bar.
void CellListSetupColumns(HWND list);
// The text of one column (0-5) of a cell; the buffer is emptied first.
void CellListGetCellText(const QRNObjectCELL* cell, int column, char* buffer, uint32_t size);
// Answers an LVN_GETDISPINFO that asks for text; the item data is the cell.
void CellListGetItemText(NMLVDISPINFOA* info);
// The list comparison of two cells (negative: a first) by key (+-(column +
// 1)); loadedFirst puts a loaded cell before one that is not, whatever the
// direction. The first form reads "bSortLoadedCellsAtTop:General".
int CellListCompare(const QRNObjectCELL* a, const QRNObjectCELL* b, int32_t key);
int CellListCompare(const QRNObjectCELL* a, const QRNObjectCELL* b, int32_t key, bool loadedFirst);
// Refills the list with the worldspace's cells (null: every interior cell
// but the navmesh generation cell), sorts it by the key in its user data
// and keeps the row that was at the top there.
void CellListResort(HWND list, QRNWorldSpace* worldSpace);
// The sort key stored in the list (1 when none is stored) and its setter.
int32_t CellListGetSortKey(HWND list);
void CellListSetSortKey(HWND list, int32_t key);
// Sorts the list by its stored key.
void CellListSort(HWND list);
