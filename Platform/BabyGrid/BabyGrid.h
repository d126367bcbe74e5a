#pragma once
// BabyGrid: a grid control of the window layer (window class "BABYGRID"):
// rows and columns of text cells with a header row 0 and a title column 0,
// column widths, protected cells, grid lines of a set colour, and a
// notification to the parent when the user clicks a cell. Dialogs create it
// with CreateWindowExA("BABYGRID", title, ...) as a child; the window text is
// the grid's title, drawn above the cells. The class is registered once at
// start-up (Register).
//
//   HWND grid = CreateWindowExA(0, BabyGrid::kClassName, "Actor Flags", WS_CHILD | WS_VISIBLE,
//                               x, y, w, h, dialog, (HMENU)101, nullptr, nullptr);
//   BabyGrid::SetGridLineColor(grid, 0xC8C8C8);
//   BabyGrid::SetSize(grid, actorCount, 2);   // rows 1..actorCount, columns 1..2
//   BabyGrid::SetColumnWidth(grid, 0, w / 3);
//   BabyGrid::SetCellText(grid, 0, 1, "No Player Activation");
//   BabyGrid::SetProtected(grid, 1, 1, true);
//   // the parent hears WM_NOTIFY with a BabyGridClick (code kCellClicked) per click
//
// Rows and columns count from the header row and title column: SetSize
// (rows, columns) makes cells (0..rows, 0..columns). A cell outside that is
// ignored by setters and reads "" (not protected). The same operations are
// messages (kSetSize ...), so any window can drive a grid it holds only by
// handle.

#include <cstdint>
#include <string>

#include "Platform/Win32/Win32Window.h"
#include "Platform/Win32/Win32CommonControls.h"

// The click notification: WM_NOTIFY to the parent, header.code kCellClicked.
struct BabyGridClick {
  NMHDR header;
  int32_t row;
  int32_t column;
};

class BabyGrid {
 public:
  static constexpr const char* kClassName = "BABYGRID";
  static constexpr int32_t kTitleHeight = 20;   // pixels above the cells when the title is not empty
  static constexpr int32_t kRowHeight = 20;
  static constexpr int32_t kDefaultColumnWidth = 64;

  // Messages (wParam, lParam):
  enum : UINT {
    kSetSize = WM_USER + 0x600,  // rows, columns
    kSetColumnWidth,             // column, width in pixels
    kSetCellText,                // MAKEWPARAM(row, column), const char*
    kGetCellText,                // MAKEWPARAM(row, column), std::string* (answers TRUE for a cell of the grid)
    kSetProtected,               // MAKEWPARAM(row, column), BOOL
    kIsProtected,                // MAKEWPARAM(row, column), 0 (answers TRUE or FALSE)
    kRedraw,                     // 0, 0
    kSetGridLineColor,           // COLORREF, 0
    kGetRowCount,                // 0, 0 (answers rows)
    kGetColumnCount,             // 0, 0 (answers columns)
    kGetColumnWidth,             // column, 0
    kGetGridLineColor,           // 0, 0
  };
  // Notification codes.
  enum : UINT { kCellClicked = 0x0B00 };

  // Registers the window class (again after a window-layer reset); true when it is registered.
  static bool Register();

  static void SetSize(HWND grid, int32_t rows, int32_t columns);
  static int32_t GetRowCount(HWND grid);
  static int32_t GetColumnCount(HWND grid);
  static void SetColumnWidth(HWND grid, int32_t column, int32_t width);
  static int32_t GetColumnWidth(HWND grid, int32_t column);
  static void SetCellText(HWND grid, int32_t row, int32_t column, const char* text);
  static std::string GetCellText(HWND grid, int32_t row, int32_t column);
  static void SetProtected(HWND grid, int32_t row, int32_t column, bool protect);
  static bool IsProtected(HWND grid, int32_t row, int32_t column);
  static void Redraw(HWND grid);
  static void SetGridLineColor(HWND grid, COLORREF color);
  static COLORREF GetGridLineColor(HWND grid);
  // The cell under a client point (row and column -1 when none), for the
  // window's own click handling and the presenter.
  static bool CellAt(HWND grid, int32_t x, int32_t y, int32_t* row, int32_t* column);
  // A cell's rectangle in client pixels; false outside the grid.
  static bool CellRect(HWND grid, int32_t row, int32_t column, RECT* rect);
};
