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

bool RowTopAfterBarPress(const RowScroll& scroll, const RECT& client, POINT p, int* top) {
  if (!HasRowScrollBar(scroll) || p.x < client.right - kRowScrollBarWidth || p.x >= client.right || p.y < client.top ||
      p.y >= client.bottom)
    return false;
  const int arrow = std::min(kRowScrollBarWidth, (int)(client.bottom - client.top) / 2);
  const int track = std::max(0, (int)(client.bottom - client.top) - 2 * arrow);
  const int thumb = std::clamp(track * scroll.perPage / std::max(1, scroll.rows), std::min(8, track), track);
  const int range = std::max(1, scroll.rows - scroll.perPage);
  const int thumbTop = client.top + arrow + (track - thumb) * ClampRowTop(scroll, scroll.top) / range;
  WPARAM code = SB_ENDSCROLL;
  if (p.y < client.top + arrow)
    code = SB_LINEUP;
  else if (p.y >= client.bottom - arrow)
    code = SB_LINEDOWN;
  else if (p.y < thumbTop)
    code = SB_PAGEUP;
  else if (p.y >= thumbTop + thumb)
    code = SB_PAGEDOWN;
  *top = RowTopAfterScrollCode(scroll, code);
  return true;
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
