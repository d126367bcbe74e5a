#include "Platform/Win32/Win32RowScroll.h"

#include <algorithm>

namespace Win32Internal {

bool HasRowScrollBar(const RowScroll& scroll) { return scroll.perPage > 0 && scroll.rows > scroll.perPage; }

int ClampRowTop(const RowScroll& scroll, int top) {
  return std::clamp(top, 0, std::max(0, scroll.rows - std::max(1, scroll.perPage)));
}

int RowTopAfterWheel(const RowScroll& scroll, WPARAM wParam) {
  const int delta = static_cast<short>(HIWORD(wParam));
  return ClampRowTop(scroll, scroll.top - delta * 3 / 120);
}

int RowTopAfterScrollCode(const RowScroll& scroll, WPARAM wParam) {
  const int page = std::max(1, scroll.perPage);
  switch (LOWORD(wParam)) {
    case SB_LINEUP: return ClampRowTop(scroll, scroll.top - 1);
    case SB_LINEDOWN: return ClampRowTop(scroll, scroll.top + 1);
    case SB_PAGEUP: return ClampRowTop(scroll, scroll.top - page);
    case SB_PAGEDOWN: return ClampRowTop(scroll, scroll.top + page);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return ClampRowTop(scroll, HIWORD(wParam));
    case SB_TOP: return 0;
    case SB_BOTTOM: return ClampRowTop(scroll, scroll.rows);
    default: return scroll.top;
  }
}

namespace {

// Where the bar's arrows, track and thumb lie in a client area.
struct BarGeometry {
  int arrow = 0;     // the height of each arrow
  int track = 0;     // the height between the arrows
  int thumb = 0;     // the thumb's height
  int thumbTop = 0;  // the thumb's top (client y)
  int range = 1;     // the first rows the thumb runs over
};

BarGeometry GeometryOf(const RowScroll& scroll, const RECT& client) {
  BarGeometry bar;
  bar.arrow = std::min(kRowScrollBarWidth, (int)(client.bottom - client.top) / 2);
  bar.track = std::max(0, (int)(client.bottom - client.top) - 2 * bar.arrow);
  bar.thumb = std::clamp(bar.track * scroll.perPage / std::max(1, scroll.rows), std::min(8, bar.track), bar.track);
  bar.range = std::max(1, scroll.rows - scroll.perPage);
  bar.thumbTop = client.top + bar.arrow + (bar.track - bar.thumb) * ClampRowTop(scroll, scroll.top) / bar.range;
  return bar;
}

}  // namespace

bool RowTopAfterBarPress(const RowScroll& scroll, const RECT& client, POINT p, int* top, RowThumbDrag* drag) {
  if (!HasRowScrollBar(scroll) || p.x < client.right - kRowScrollBarWidth || p.x >= client.right || p.y < client.top ||
      p.y >= client.bottom)
    return false;
  const BarGeometry bar = GeometryOf(scroll, client);
  WPARAM code = SB_ENDSCROLL;
  if (p.y < client.top + bar.arrow)
    code = SB_LINEUP;
  else if (p.y >= client.bottom - bar.arrow)
    code = SB_LINEDOWN;
  else if (p.y < bar.thumbTop)
    code = SB_PAGEUP;
  else if (p.y >= bar.thumbTop + bar.thumb)
    code = SB_PAGEDOWN;
  else if (drag != nullptr)
    *drag = RowThumbDrag{true, p.y, ClampRowTop(scroll, scroll.top)};
  *top = RowTopAfterScrollCode(scroll, code);
  return true;
}

int RowTopAfterThumbDrag(const RowScroll& scroll, const RECT& client, const RowThumbDrag& drag, int y) {
  const BarGeometry bar = GeometryOf(scroll, client);
  const int run = bar.track - bar.thumb;
  if (run <= 0) return drag.grabTop;
  // The thumb's travel in rows, rounded to the nearest row.
  const int moved = y - drag.grabY;
  const int rows = (2 * moved * bar.range + (moved >= 0 ? run : -run)) / (2 * run);
  return ClampRowTop(scroll, drag.grabTop + rows);
}

bool AnswerThumbDragMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const RowScroll& scroll,
                            const RECT& client, RowThumbDrag& drag, int* top) {
  *top = scroll.top;
  if (!drag.active) return false;
  if (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON)) {
    *top = RowTopAfterThumbDrag(scroll, client, drag, GET_Y_LPARAM(lParam));
    return true;
  }
  if (message == WM_MOUSEMOVE || message == WM_LBUTTONUP || message == WM_CAPTURECHANGED) {
    drag.active = false;
    if (message != WM_CAPTURECHANGED && GetCapture() == window) ReleaseCapture();
    return true;
  }
  return false;
}

void PublishRowScroll(HWND window, const RowScroll& scroll) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(window, SB_VERT, &info);
  const int maximum = std::max(0, scroll.rows - 1);
  const UINT page = static_cast<UINT>(std::max(0, scroll.perPage));
  if (info.nMin == 0 && info.nMax == maximum && info.nPage == page && info.nPos == scroll.top) return;
  SCROLLINFO next{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, maximum, page, scroll.top, 0};
  SetScrollInfo(window, SB_VERT, &next, FALSE);
}

LRESULT AnswerRowScrollMessage(HWND window, UINT message, WPARAM wParam, const RowScroll& scroll, int* top) {
  *top = scroll.top;
  if (message == WM_MOUSEWHEEL) {
    *top = RowTopAfterWheel(scroll, wParam);
  } else if (message == WM_VSCROLL) {
    *top = RowTopAfterScrollCode(scroll, wParam);
  } else if (message == kWin32PublishRowScrollMessage) {
    PublishRowScroll(window, scroll);
    return TRUE;
  }
  return 0;
}

}  // namespace Win32Internal
