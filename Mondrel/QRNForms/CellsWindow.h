#pragma once
// CellsWindow: the one Cells window (dialog 125): the interior cells or one
// worldspace's cells at the left, the selected cell's pages at the right.
// It edits a local copy of the cell (a temporary cell in the window's dialog
// extra data); leaving a cell, Apply and OK copy the local copy back into
// the cell after checking it out. With interiors listed, Insert makes a new
// interior cell and Delete toggles the selected cell's deleted flag. Cells
// are dragged from the list onto windows that accept forms. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectCELL;

constexpr int kCellsWindowResource = 125;
constexpr int kCellsWindowCommand = 40035;
// Control ids of dialog 125.
constexpr int kCellsWindowList = 2064;
constexpr int kCellsWindowWorldSpaceCombo = 2083;
constexpr int kCellsWindowApplyButton = 1477;
// Messages the window accepts: show a cell (lParam, or null), and apply the local copy.
constexpr UINT kCellsWindowShowCellMessage = WM_USER + 18;
constexpr UINT kCellsWindowApplyMessage = WM_USER + 16;

INT_PTR CALLBACK CellsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Command 40035 and the Cell View: creates the window (owned by the main
// window) showing cell, or the world manager's current cell when cell is
// null; an open window is activated and, for a cell, sent
// kCellsWindowShowCellMessage. The window, or null when it cannot be made.
HWND OpenCellsWindow(QRNObjectCELL* cell);
// The open Cells window, or null.
HWND GetCellsWindow();
