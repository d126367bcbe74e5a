#pragma once
// The lock list (dialog 387, "锁列表"): every placed container and door with
// its lock, its cell and its owner, one row per reference, read once when
// the window opens. Several lock lists may be open; each is one of the open
// form dialogs while it exists. UI thread.

#include "Platform/Win32/Win32.h"

#include <cstdint>

class QRNForm;
class QRNObjectREFR;
struct LockRecord;

constexpr int kLockListDialogResource = 387;
constexpr int kLockListListItem = 1018;
constexpr int kLockListExportButton = 1593;
// The main window's command that opens a lock list.
constexpr int kCommandLockList = 40765;

// The lock of a reference: its own lock extra, or for a teleport door without
// one the lock of the door its teleport leads to; null when there is none.
const LockRecord* GetReferenceLockData(QRNObjectREFR* reference);
// The owner of a reference (its ownership extra), or null.
QRNForm* GetReferenceOwner(QRNObjectREFR* reference);
// The row text of column 0 to 6 for reference, cut to size bytes.
void GetLockListRowText(QRNObjectREFR* reference, int column, char* buffer, uint32_t size);

// The window procedure.
INT_PTR CALLBACK LockListDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// LVM_SORTITEMS callback of the lock list; rows are references, key is
// +-(column + 1). By |key|: 1 base form type, 2 editor ID, 3 cell editor ID,
// 4 level class (-1 without lock), 5 level, 6 owner editor ID, 7 leveled
// flag; text without regard to case. -1, 0 or 1; a negative key swaps -1
// and 1; any other key gives 1 (-1 when negative).
int CALLBACK CompareLockListRows(LPARAM a, LPARAM b, LPARAM key);
