// The grid control's window: cells, widths and protection kept per window,
// drawn with GDI (the presenter replays it), clicks reported to the parent.

#include "Platform/BabyGrid/BabyGrid.h"

#include <algorithm>
#include <vector>

#include "Platform/Win32/Win32Gdi.h"

namespace {

// Window property that ties a GridState to its window: set during WM_NCCREATE, taken off during
// WM_NCDESTROY.
constexpr const char* kStateProperty = "BABYGRID.State";
// Bounds on the grid's dimensions, so a wild call cannot allocate without end.
constexpr int32_t kMaxRows = 100000;
// Neither limit counts the header row or the title column, so the largest grid holds 100001 x 257
// cells.
constexpr int32_t kMaxColumns = 256;

// The protection flag is only stored and answered here; setting text, painting and clicks do not
// consult it, so whoever edits cells has to ask for it.
struct Cell {
  std::string text;
  bool isProtected = false;
};

// Invariant: cells holds (rows + 1) * (columns + 1) entries and widths holds columns + 1. A new
// grid is 0 x 0 and already owns cell (0, 0). Only Resize may change the dimensions, because At
// and Rect index by them.
struct GridState {
  int32_t rows = 0;
  int32_t columns = 0;
  std::vector<Cell> cells = std::vector<Cell>(1);  // (rows + 1) x (columns + 1), row-major
  std::vector<int32_t> widths = std::vector<int32_t>(1, BabyGrid::kDefaultColumnWidth);
  COLORREF lineColor = 0xC8C8C8;
  // Null outside the grid. With 2 columns a row takes 3 entries, so cell (2, 1) is entry 2 * 3 + 1
  // = 7. The pointer is good only until the next Resize.
  Cell* At(int32_t row, int32_t column) {
    if (row < 0 || column < 0 || row > rows || column > columns) return nullptr;
    return &cells[size_t(row) * size_t(columns + 1) + size_t(column)];
  }
};

GridState* StateOf(HWND window) {
  return window != nullptr ? static_cast<GridState*>(GetPropA(window, kStateProperty)) : nullptr;
}

// Builds the new cell array beside the old one and moves over the cells both sizes share; cells
// cut off by shrinking lose their text and protection.
void Resize(GridState& state, int32_t rows, int32_t columns) {
  rows = std::clamp(rows, 0, kMaxRows);
  columns = std::clamp(columns, 0, kMaxColumns);
  std::vector<Cell> cells(size_t(rows + 1) * size_t(columns + 1));
  for (int32_t r = 0; r <= std::min(rows, state.rows); ++r)
    for (int32_t c = 0; c <= std::min(columns, state.columns); ++c)
      cells[size_t(r) * size_t(columns + 1) + size_t(c)] = std::move(*state.At(r, c));
  // The dimensions change only after the move, since state.At needs the old column count to find
  // the old cells.
  state.cells.swap(cells);
  state.rows = rows;
  state.columns = columns;
  // Surviving columns keep their widths and added ones get the default. A column that was cut off
  // and added again starts at the default too.
  state.widths.resize(size_t(columns + 1), BabyGrid::kDefaultColumnWidth);
}

// Painting and hit testing both take the top of row 0 from here, so they agree on whether the
// title band is there.
int32_t CellsTop(HWND window) {
  return GetWindowTextLengthA(window) > 0 ? BabyGrid::kTitleHeight : 0;
}

// Adds up the widths left of the column. With a title and widths 100, 64, 64, cell (2, 1) spans x
// 100 to 164 and y 20 + 2 * 20 = 60 to 80.
bool Rect(HWND window, const GridState& state, int32_t row, int32_t column, RECT* rect) {
  if (row < 0 || column < 0 || row > state.rows || column > state.columns) return false;
  int32_t left = 0;
  for (int32_t c = 0; c < column; ++c) left += state.widths[size_t(c)];
  const int32_t top = CellsTop(window) + row * BabyGrid::kRowHeight;
  *rect = RECT{left, top, left + state.widths[size_t(column)], top + BabyGrid::kRowHeight};
  return true;
}

// Draws back to front: white background, title band, then for each cell its fill, frame and text.
// After BeginPaint succeeds the code must reach EndPaint, which ends the update.
void Paint(HWND window, GridState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr) return;
  RECT client{};
  GetClientRect(window, &client);
  HBRUSH white = CreateSolidBrush(0xFFFFFF);
  HBRUSH face = CreateSolidBrush(0xE0E0E0);
  HBRUSH lines = CreateSolidBrush(state.lineColor);
  FillRect(dc, &client, white);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, 0);
  char title[256] = {};
  if (GetWindowTextA(window, title, int(sizeof title)) > 0) {
    RECT band{0, 0, client.right, BabyGrid::kTitleHeight};
    FillRect(dc, &band, face);
    DrawTextA(dc, title, -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  for (int32_t r = 0; r <= state.rows; ++r) {
    for (int32_t c = 0; c <= state.columns; ++c) {
      RECT cell{};
      Rect(window, state, r, c, &cell);
      // The top depends on the row alone, so leaving the column loop here skips the whole row
      // below the visible area.
      if (cell.top >= client.bottom) break;
      if (r == 0 || c == 0) FillRect(dc, &cell, face);
      FrameRect(dc, &cell, lines);
      RECT text{cell.left + 3, cell.top, cell.right - 3, cell.bottom};
      const std::string& value = state.At(r, c)->text;
      DrawTextA(dc, value.c_str(), int(value.size()), &text,
                (r == 0 || c == 0 ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
  }
  // The old font goes back before the DC is released. The brushes were created for this paint and
  // must be deleted; the stock font must not be.
  SelectObject(dc, oldFont);
  DeleteObject(white);
  DeleteObject(face);
  DeleteObject(lines);
  EndPaint(window, &paint);
}

LRESULT CALLBACK GridProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The state is attached before the lookup below, so WM_NCCREATE itself already finds it.
  // Messages outside the state's lifetime get default handling.
  if (message == WM_NCCREATE) SetPropA(window, kStateProperty, HANDLE(new GridState));
  GridState* state = StateOf(window);
  if (state == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  // Unpacked for every message but meaningful only for those that address a cell; the others read
  // wParam whole.
  const int32_t row = int32_t(LOWORD(wParam));
  const int32_t column = int32_t(HIWORD(wParam));
  switch (message) {
    case BabyGrid::kSetSize:
      Resize(*state, int32_t(wParam), int32_t(lParam));
      return TRUE;
    case BabyGrid::kGetRowCount:
      return state->rows;
    case BabyGrid::kGetColumnCount:
      return state->columns;
    case BabyGrid::kSetColumnWidth:
      if (int32_t(wParam) < 0 || int32_t(wParam) > state->columns) return FALSE;
      // A width of 0 hides the column from clicks, as CellAt can then never match it.
      state->widths[wParam] = std::clamp(int32_t(lParam), 0, 10000);
      return TRUE;
    case BabyGrid::kGetColumnWidth:
      return int32_t(wParam) >= 0 && int32_t(wParam) <= state->columns ? state->widths[wParam] : 0;
    case BabyGrid::kSetCellText:
      if (Cell* cell = state->At(row, column)) {
        // A null text empties the cell. The string is copied, so the sender keeps its buffer.
        cell->text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        return TRUE;
      }
      return FALSE;
    case BabyGrid::kGetCellText: {
      // The answer goes straight into the sender's std::string, so this message works only within
      // one process. The string is emptied when the address names no cell.
      auto* out = reinterpret_cast<std::string*>(lParam);
      Cell* cell = state->At(row, column);
      if (out != nullptr) *out = cell != nullptr ? cell->text : std::string();
      return cell != nullptr;
    }
    case BabyGrid::kSetProtected:
      if (Cell* cell = state->At(row, column)) {
        cell->isProtected = lParam != 0;
        return TRUE;
      }
      return FALSE;
    case BabyGrid::kIsProtected: {
      Cell* cell = state->At(row, column);
      return cell != nullptr && cell->isProtected;
    }
    // The setters above only store values, so a caller can make many changes and then ask for one
    // repaint.
    case BabyGrid::kRedraw:
      // No background erase is needed, because Paint fills the whole client area first.
      InvalidateRect(window, nullptr, FALSE);
      return TRUE;
    case BabyGrid::kSetGridLineColor:
      state->lineColor = COLORREF(wParam);
      return TRUE;
    case BabyGrid::kGetGridLineColor:
      return state->lineColor;
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case WM_LBUTTONDOWN: {
      int32_t r = -1, c = -1;
      // Clicks on the title band or beyond the last row or column are not reported; those on the
      // header row and title column are.
      if (!BabyGrid::CellAt(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), &r, &c)) return 0;
      BabyGridClick click{};
      click.row = r;
      click.column = c;
      click.header.hwndFrom = window;
      click.header.idFrom = UINT_PTR(GetDlgCtrlID(window));
      click.header.code = BabyGrid::kCellClicked;
      // SendMessageA returns only after the parent has handled the notification, so click may live
      // on the stack; a parent that needs it later must copy it.
      if (HWND parent = GetParent(window)) SendMessageA(parent, WM_NOTIFY, click.header.idFrom, LPARAM(&click));
      return 0;
    }
    case WM_NCDESTROY:
      // The property goes first, so no later lookup can return the deleted state.
      RemovePropA(window, kStateProperty);
      delete state;
      return DefWindowProcA(window, message, wParam, lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

// A class that is already registered counts as success, so repeated calls do no harm.
bool BabyGrid::Register() {
  WNDCLASSA existing{};
  if (GetClassInfoA(nullptr, kClassName, &existing)) return true;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = GridProc;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  return RegisterClassA(&windowClass) != 0;
}

// A negative count survives the trip through WPARAM and the cast back in GridProc, where Resize
// clamps it to 0.
void BabyGrid::SetSize(HWND grid, int32_t rows, int32_t columns) { SendMessageA(grid, kSetSize, WPARAM(rows), LPARAM(columns)); }
int32_t BabyGrid::GetRowCount(HWND grid) { return int32_t(SendMessageA(grid, kGetRowCount, 0, 0)); }
int32_t BabyGrid::GetColumnCount(HWND grid) { return int32_t(SendMessageA(grid, kGetColumnCount, 0, 0)); }
void BabyGrid::SetColumnWidth(HWND grid, int32_t column, int32_t width) {
  SendMessageA(grid, kSetColumnWidth, WPARAM(column), LPARAM(width));
}
int32_t BabyGrid::GetColumnWidth(HWND grid, int32_t column) {
  return int32_t(SendMessageA(grid, kGetColumnWidth, WPARAM(column), 0));
}

namespace {
// Cells are addressed as (row, column) words; negative or huge values name no cell.
bool Address(int32_t row, int32_t column, WPARAM* address) {
  // MAKEWPARAM keeps 16 bits of each value, so without this test row 65537 would address row 1.
  if (row < 0 || column < 0 || row > 0xFFFF || column > 0xFFFF) return false;
  *address = MAKEWPARAM(WORD(row), WORD(column));
  return true;
}
}  // namespace

void BabyGrid::SetCellText(HWND grid, int32_t row, int32_t column, const char* text) {
  WPARAM address = 0;
  if (Address(row, column, &address)) SendMessageA(grid, kSetCellText, address, LPARAM(text));
}
// The call is synchronous, so passing the address of a local is fine. The text stays empty when
// the address is refused.
std::string BabyGrid::GetCellText(HWND grid, int32_t row, int32_t column) {
  std::string text;
  WPARAM address = 0;
  if (Address(row, column, &address)) SendMessageA(grid, kGetCellText, address, LPARAM(&text));
  return text;
}
void BabyGrid::SetProtected(HWND grid, int32_t row, int32_t column, bool protect) {
  WPARAM address = 0;
  if (Address(row, column, &address)) SendMessageA(grid, kSetProtected, address, protect ? TRUE : FALSE);
}
bool BabyGrid::IsProtected(HWND grid, int32_t row, int32_t column) {
  WPARAM address = 0;
  return Address(row, column, &address) && SendMessageA(grid, kIsProtected, address, 0) != 0;
}
void BabyGrid::Redraw(HWND grid) { SendMessageA(grid, kRedraw, 0, 0); }
void BabyGrid::SetGridLineColor(HWND grid, COLORREF color) { SendMessageA(grid, kSetGridLineColor, WPARAM(color), 0); }
COLORREF BabyGrid::GetGridLineColor(HWND grid) { return COLORREF(SendMessageA(grid, kGetGridLineColor, 0, 0)); }

// The reverse of Rect, read directly from the window's state instead of through a message.
bool BabyGrid::CellAt(HWND grid, int32_t x, int32_t y, int32_t* row, int32_t* column) {
  *row = *column = -1;
  GridState* state = StateOf(grid);
  if (state == nullptr || x < 0) return false;
  const int32_t top = CellsTop(grid);
  // Must come before the division: -5 / 20 truncates to 0 and would name the header row.
  if (y < top) return false;
  const int32_t r = (y - top) / kRowHeight;
  if (r > state->rows) return false;
  int32_t left = 0;
  for (int32_t c = 0; c <= state->columns; ++c) {
    // The right edge belongs to the next column: with widths 100 and 64, x = 99 gives column 0 and
    // x = 100 gives column 1.
    if (x < left + state->widths[size_t(c)]) {
      *row = r;
      *column = c;
      return true;
    }
    left += state->widths[size_t(c)];
  }
  return false;
}

// On failure the rectangle is left as it was.
bool BabyGrid::CellRect(HWND grid, int32_t row, int32_t column, RECT* rect) {
  GridState* state = StateOf(grid);
  return state != nullptr && rect != nullptr && Rect(grid, *state, row, column, rect);
}
