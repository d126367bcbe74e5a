#include "Platform/Win32/Win32RowScroll.h"

#include <algorithm>

namespace Win32Internal {

RECT RowScrollBarRect(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return RECT{client.right, 0, client.right + kRowScrollBarWidth, client.bottom};
}

bool MayChangeRows(UINT message) {
  static constexpr UINT kQueries[] = {
      WM_NCCREATE, WM_NCDESTROY, WM_DESTROY, WM_STYLECHANGING, WM_STYLECHANGED, WM_PAINT, WM_NCHITTEST,
      WM_MOUSEMOVE, WM_SETCURSOR, WM_GETDLGCODE, WM_GETFONT, WM_NOTIFY, kWin32PublishRowScrollMessage,
      LVM_GETITEMA, LVM_GETITEMRECT, LVM_GETSUBITEMRECT, LVM_GETNEXTITEM, LVM_GETITEMSTATE, LVM_GETITEMTEXTA,
      LVM_GETITEMCOUNT, LVM_GETTOPINDEX, LVM_GETCOUNTPERPAGE, LVM_GETCOLUMNA, LVM_GETCOLUMNWIDTH,
      LVM_GETEXTENDEDLISTVIEWSTYLE, LVM_GETIMAGELIST, LVM_GETBKCOLOR, LVM_GETTEXTCOLOR, LVM_GETSELECTEDCOUNT,
      LVM_HITTEST, LVM_SUBITEMHITTEST, LVM_GETITEMPOSITION, LVM_GETSTRINGWIDTHA, LVM_GETSELECTIONMARK,
      TVM_GETNEXTITEM, TVM_GETITEMA, TVM_GETITEMRECT, TVM_GETCOUNT, TVM_GETITEMSTATE, TVM_GETVISIBLECOUNT,
      TVM_HITTEST, TVM_GETIMAGELIST, TVM_GETBKCOLOR, TVM_GETTEXTCOLOR, TVM_GETINDENT, TVM_GETITEMHEIGHT};
  return std::find(std::begin(kQueries), std::end(kQueries), message) == std::end(kQueries);
}

int SetRowScrollBarShown(HWND window, bool shown) {
  // The style change sends messages to the control itself, which must not change it again meanwhile.
  static thread_local bool changing = false;
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  if (changing || ((style & WS_VSCROLL) != 0) == shown) return -1;
  RECT client;
  GetClientRect(window, &client);
  changing = true;
  SetWindowLongA(window, GWL_STYLE, shown ? (style | WS_VSCROLL) : (style & ~WS_VSCROLL));
  changing = false;
  return (int)client.right;
}

void SendClientSize(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  InvalidateRect(window, nullptr, TRUE);
}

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

BarGeometry GeometryOf(const RowScroll& scroll, const RECT& area) {
  BarGeometry bar;
  bar.arrow = std::min(kRowScrollBarWidth, (int)(area.bottom - area.top) / 2);
  bar.track = std::max(0, (int)(area.bottom - area.top) - 2 * bar.arrow);
  bar.thumb = std::clamp(bar.track * scroll.perPage / std::max(1, scroll.rows), std::min(8, bar.track), bar.track);
  bar.range = std::max(1, scroll.rows - scroll.perPage);
  bar.thumbTop = area.top + bar.arrow + (bar.track - bar.thumb) * ClampRowTop(scroll, scroll.top) / bar.range;
  return bar;
}

}  // namespace

bool RowTopAfterBarPress(const RowScroll& scroll, const RECT& area, POINT p, int* top, RowThumbDrag* drag) {
  if (!HasRowScrollBar(scroll) || !PtInRect(&area, p)) return false;
  const BarGeometry bar = GeometryOf(scroll, area);
  WPARAM code = SB_ENDSCROLL;
  if (p.y < area.top + bar.arrow)
    code = SB_LINEUP;
  else if (p.y >= area.bottom - bar.arrow)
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

int RowTopAfterThumbDrag(const RowScroll& scroll, const RECT& area, const RowThumbDrag& drag, int y) {
  const BarGeometry bar = GeometryOf(scroll, area);
  const int run = bar.track - bar.thumb;
  if (run <= 0) return drag.grabTop;
  // The thumb's travel in rows, rounded to the nearest row.
  const int moved = y - drag.grabY;
  const int rows = (2 * moved * bar.range + (moved >= 0 ? run : -run)) / (2 * run);
  return ClampRowTop(scroll, drag.grabTop + rows);
}

bool AnswerThumbDragMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const RowScroll& scroll,
                            const RECT& area, RowThumbDrag& drag, int* top) {
  *top = scroll.top;
  if (!drag.active) return false;
  if (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON)) {
    *top = RowTopAfterThumbDrag(scroll, area, drag, GET_Y_LPARAM(lParam));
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
