#pragma once
// The render window's hotkey dialog (resource 3345, "渲染窗口快捷键"): a
// modeless, read-only list of every registered hotkey row in four columns
// (function, edit module, current and default hotkey), sorted by a click on
// any column. At most one is open. UI thread only.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

struct HotkeyRow;

namespace HotkeyDialog {
constexpr int kResource = 3345;
constexpr int kList = 5142;
constexpr int kColumnCount = 4;
}  // namespace HotkeyDialog

// Opens the dialog owned by owner (main-window command 40735); an open one
// stays as it is. The dialog, or null when it could not be made.
HWND OpenHotkeyDialog(HWND owner);
// The open dialog, or null.
HWND GetHotkeyDialog();
INT_PTR CALLBACK HotkeyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The registry's changes while the dialog is open: a new row is appended
// (not sorted), a removed row's item deleted. Nothing while it is closed.
void HotkeyDialogAddRow(const HotkeyRow* row);
void HotkeyDialogRemoveRow(const HotkeyRow* row);
