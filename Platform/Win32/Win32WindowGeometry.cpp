// Geometry of the headless window manager: positions and sizes, z-order,
// coordinate mapping, hit tests by point, the one monitor, system metrics
// and colours, and the rectangle helpers.

#include "Platform/Win32/Win32Window.h"
#include "Platform/Win32/Win32Region.h"

#include "Platform/Win32/Win32WindowManager.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Win32Internal;

// ---- Geometry ---------------------------------------------------------------

struct Win32DeferredWindowPositions {
  // One postponed SetWindowPos call with its arguments unchanged.
  struct Entry {
    HWND window;
    HWND insertAfter;
    int x, y, width, height;
    UINT flags;
  };
  std::vector<Entry> entries;
};

// Starts a batch that DeferWindowPos fills and EndDeferWindowPos applies and frees. The count only
// reserves space; more entries than announced may be added, and 0 is valid.
HDWP BeginDeferWindowPos(int count) {
  if (count < 0) {
    SetLastError(87);  // ERROR_INVALID_PARAMETER
    return nullptr;
  }
  auto* positions = new Win32DeferredWindowPositions();
  positions->entries.reserve(static_cast<size_t>(count));
  return positions;
}

HDWP DeferWindowPos(HDWP positions, HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  if (positions == nullptr) {
    SetLastError(6);  // ERROR_INVALID_HANDLE
    return nullptr;
  }
  if (!FindWindowObject(window)) {
    // A bad window ends the whole batch: the record is freed here, so the caller must drop its
    // handle and must not pass it to EndDeferWindowPos. The null returned is rejected by both
    // functions if it is passed on.
    delete positions;
    SetLastError(1400);
    return nullptr;
  }
  positions->entries.push_back({window, insertAfter, x, y, width, height, flags});
  return positions;
}

BOOL EndDeferWindowPos(HDWP positions) {
  if (positions == nullptr) {
    SetLastError(6);
    return FALSE;
  }
  BOOL placed = TRUE;
  // Applied in the order of the deferred calls, each with its own messages. A handler may destroy
  // a window that comes later; its entry then fails, the rest are still placed, and the result is
  // FALSE.
  for (const Win32DeferredWindowPositions::Entry& entry : positions->entries) {
    if (!SetWindowPos(entry.window, entry.insertAfter, entry.x, entry.y, entry.width, entry.height, entry.flags)) {
      placed = FALSE;
    }
  }
  delete positions;
  return placed;
}

// Central path for moving, sizing, showing, hiding and reordering. It proposes the change to the
// window, limits the size, stores the result under the lock, and then reports it to the window and
// the observer. Messages go out with this function's lock released, and the shared_ptr keeps the
// object alive if a handler destroys the window.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) {
    SetLastError(1400);
    return FALSE;
  }
  // The working copy of the request. WM_WINDOWPOSCHANGING passes its address, so the window can
  // alter the position, size, order and flags that are applied below.
  WINDOWPOS pos{window, insertAfter, x, y, width, height, flags};
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // Replaces the ignored arguments with current values, so the handler sees real coordinates and
    // the later store of the whole rectangle leaves that part unchanged.
    if (flags & SWP_NOMOVE) {
      pos.x = w->rect.left;
      pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
      pos.cx = w->rect.right - w->rect.left;
      pos.cy = w->rect.bottom - w->rect.top;
    }
  }
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageA(window, WM_WINDOWPOSCHANGING, 0, (LPARAM)&pos);
  // The handler may have destroyed the window; its handle must not be used further.
  if (!IsWindow(window)) return FALSE;
  // A sizable top-level window stays within the track sizes it answers (0: no limit).
  if (!(pos.flags & SWP_NOSIZE) && (w->style & WS_THICKFRAME) && !(w->style & WS_CHILD)) {
    MINMAXINFO info{};
    SendMessageA(window, WM_GETMINMAXINFO, 0, (LPARAM)&info);
    if (!IsWindow(window)) return FALSE;
    // The maximum is applied before the minimum, so the minimum wins if they conflict. With a
    // maximum width of 800 and a minimum of 300, a request for 1000 becomes 800 and one for 200
    // becomes 300.
    if (info.ptMaxTrackSize.x > 0 && pos.cx > info.ptMaxTrackSize.x) pos.cx = info.ptMaxTrackSize.x;
    if (info.ptMaxTrackSize.y > 0 && pos.cy > info.ptMaxTrackSize.y) pos.cy = info.ptMaxTrackSize.y;
    if (pos.cx < info.ptMinTrackSize.x) pos.cx = info.ptMinTrackSize.x;
    if (pos.cy < info.ptMinTrackSize.y) pos.cy = info.ptMinTrackSize.y;
  }
  bool moved = false, sized = false, shown = false, hidden = false, reordered = false;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // A negative size would put right before left in the stored rectangle.
    if (pos.cx < 0) pos.cx = 0;
    if (pos.cy < 0) pos.cy = 0;
    // Compared with the stored rectangle before it is overwritten; these flags decide what is
    // reported below. Moving a window from x 10 to x 10 with the same y does not count as moved.
    moved = pos.x != w->rect.left || pos.y != w->rect.top;
    sized = pos.cx != w->rect.right - w->rect.left || pos.cy != w->rect.bottom - w->rect.top;
    w->rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    // The normal rectangle is what the window returns to, so a maximized or minimized size must
    // not replace it.
    if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->normalRect = w->rect;
    if ((pos.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
      w->style |= WS_VISIBLE;
      shown = true;
    }
    if ((pos.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
      w->style &= ~WS_VISIBLE;
      hidden = true;
    }
    // Only windows without a parent take the topmost flag. It is updated before LinkWindow, which
    // then places the window.
    if (!(pos.flags & SWP_NOZORDER)) {
      HWND after = pos.hwndInsertAfter;
      if (!w->parent) {
        if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
      }
      LinkWindow(*w, after);
      reordered = true;
    }
  }
  // Tells the window what really changed: a requested move to the same place is reported with
  // SWP_NOMOVE. The message itself is sent even when nothing changed.
  if (!moved) pos.flags |= SWP_NOMOVE;
  if (!sized) pos.flags |= SWP_NOSIZE;
  SendMessageA(window, WM_WINDOWPOSCHANGED, 0, (LPARAM)&pos);
  // The observer hears of the change after the window has handled it, and one call can give
  // several notices, for example Moved, Shown and ZOrder.
  if (moved || sized) Notify(window, Win32WindowChange::Moved);
  if (shown) Notify(window, Win32WindowChange::Shown);
  if (hidden) Notify(window, Win32WindowChange::Hidden);
  if (reordered) Notify(window, Win32WindowChange::ZOrder);
  // Activation comes last, when the window is in place and visible. It is limited to windows of
  // the calling thread because the active window is kept per thread.
  if (!(flags & SWP_NOACTIVATE) && !(w->style & WS_CHILD) && (w->style & WS_VISIBLE) &&
      w->threadId == CurrentThreadId())
    SetActiveWindow(window);
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  // The null insertAfter has no effect because SWP_NOZORDER is set.
  BOOL done = SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (done && repaint) InvalidateRect(window, nullptr, TRUE);
  return done;
}

BOOL BringWindowToTop(HWND window) {
  // SWP_NOACTIVATE is left out, so a visible top-level window of the calling thread is activated
  // as well as raised.
  return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w || !rect) {
    SetLastError(1400);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // The origin is in screen coordinates, while the stored rectangle supplies only the size. An
  // origin of (100, 50) and a size of 200 by 80 give {100, 50, 300, 130}.
  POINT origin = WindowOrigin(*w);
  *rect = RECT{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
               origin.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w || !rect) {
    SetLastError(1400);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> guard(Lock());
  RECT client = ClientInWindow(*w);
  *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
  return TRUE;
}

// Grows a client rectangle to the window rectangle around it. A temporary window of 1000 by 1000
// is measured with ClientInWindow, the function GetClientRect uses, so both agree on the frame. If
// that gave {4, 27, 996, 996}, the rectangle {0, 0, 200, 100} would become {-4, -27, 204, 104}.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  Window probe;
  probe.style = style;
  probe.exStyle = exStyle;
  // Only marks that a menu is present; it is not the handle of a real menu.
  probe.menu = menu ? (HMENU)1 : nullptr;
  probe.rect = RECT{0, 0, 1000, 1000};
  RECT client = ClientInWindow(probe);
  rect->left -= client.left;
  rect->top -= client.top;
  rect->right += 1000 - client.right;
  rect->bottom += 1000 - client.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w || !placement) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = 0;
  // The order of the tests matters: a minimized window that is also maximized or visible reports
  // as minimized.
  placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                       : (w->style & WS_VISIBLE)  ? SW_SHOWNORMAL
                                                  : SW_HIDE;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = w->normalRect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w || !placement) return FALSE;
  const RECT& r = placement->rcNormalPosition;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // Stored directly because SetWindowPos leaves normalRect alone while the window is maximized
    // or minimized. The new rectangle then takes effect when the window is restored.
    w->normalRect = r;
  }
  // The placement comes before ShowWindow, so a hidden window appears at its new position.
  if (!(GetWindowLongA(window, GWL_STYLE) & (WS_MAXIMIZE | WS_MINIMIZE)))
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window, (int)placement->showCmd);
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w || !point) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  POINT origin = ClientOrigin(*w);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w || !point) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  POINT origin = ClientOrigin(*w);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

// Shifts points from one client area to another. Null and the desktop stand for screen coordinates
// with origin (0, 0). With client origins (100, 50) and (30, 20) the shift is (70, 30), so (5, 5)
// becomes (75, 35).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT fromOrigin{0, 0}, toOrigin{0, 0};
  {
    // Both origins are read under one lock, so another thread cannot move a window between the two
    // reads. An unknown window returns 0 before any point is touched.
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (from && from != GetDesktopWindow()) {
      std::shared_ptr<Window> w = FindWindowObject(from);
      if (!w) return 0;
      fromOrigin = ClientOrigin(*w);
    }
    if (to && to != GetDesktopWindow()) {
      std::shared_ptr<Window> w = FindWindowObject(to);
      if (!w) return 0;
      toOrigin = ClientOrigin(*w);
    }
  }
  int dx = fromOrigin.x - toOrigin.x, dy = fromOrigin.y - toOrigin.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The shift is packed as 16-bit halves, x low and y high, so -70 is stored as 0xFFBA. A result
  // of 0 can also mean that the two origins coincide.
  return MAKELONG((WORD)(short)dx, (WORD)(short)dy);
}

// Finds the innermost visible window at a screen point that takes the mouse. The first matching
// child in sibling order wins and the search goes on inside it; if no child matches, the parent is
// the answer.
static HWND DeepestChildAt(HWND parent, POINT screen) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT r;
    GetWindowRect(child, &r);
    if (!PtInRect(&r, screen)) continue;
    // A disabled child leaves the point to its parent.
    if (GetWindowLongA(child, GWL_STYLE) & WS_DISABLED) return parent;
    // Group boxes are transparent to the mouse, as on Windows.
    char cls[16];
    // A longer class name is cut to 15 characters, which still cannot equal the short name
    // compared here.
    GetClassNameA(child, cls, sizeof cls);
    if (EqualsIgnoreCase(cls, "Button") && (GetWindowLongA(child, GWL_STYLE) & 0x0F) == 7 /* BS_GROUPBOX */)
      continue;
    // Only this child's subtree is searched from here; siblings behind it are covered at this
    // point.
    return DeepestChildAt(child, screen);
  }
  return parent;
}

HWND WindowFromPoint(POINT screen) {
  std::vector<HWND> order;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // Works on a copy so the lock is not held during the search. Windows destroyed since then are
    // skipped by the lookup below.
    order = TheManager().topLevel;
  }
  for (HWND h : order) {
    std::shared_ptr<Window> w = FindWindowObject(h);
    if (!w || w->isMessageOnly || !(GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT r;
    GetWindowRect(h, &r);
    // The first visible window containing the point wins, so the list has to run from front to
    // back. A disabled top-level window is still returned.
    if (PtInRect(&r, screen)) return DeepestChildAt(h, screen);
  }
  return nullptr;
}

// Looks at direct children only and does not descend. A point outside every accepted child gives
// the parent if it lies in the client area, otherwise null.
HWND ChildWindowFromPointEx(HWND parent, POINT client, UINT flags) {
  RECT r;
  if (!GetClientRect(parent, &r)) return nullptr;
  POINT screen = client;
  ClientToScreen(parent, &screen);
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    DWORD style = (DWORD)GetWindowLongA(child, GWL_STYLE);
    if ((flags & CWP_SKIPINVISIBLE) && !(style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (style & WS_DISABLED)) continue;
    RECT cr;
    GetWindowRect(child, &cr);
    // Children are compared in screen coordinates because GetWindowRect answers in them; the
    // parent's client rectangle is compared with the unconverted point.
    if (PtInRect(&cr, screen)) return child;
  }
  return PtInRect(&r, client) ? parent : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT client) { return ChildWindowFromPointEx(parent, client, CWP_ALL); }
HWND RealChildWindowFromPoint(HWND parent, POINT client) {
  return ChildWindowFromPointEx(parent, client, CWP_SKIPINVISIBLE);
}

// One monitor: every rectangle and point maps to it.
#define THE_MONITOR ((HMONITOR)(uintptr_t)0x10020)

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags) {
  if (!rect) return nullptr;
  // Only this flag can produce null. With the others even a rectangle far off the screen gets the
  // monitor.
  if (flags == MONITOR_DEFAULTTONULL) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    RECT overlap;
    if (!IntersectRect(&overlap, rect, &TheManager().monitor)) return nullptr;
  }
  return THE_MONITOR;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  if (flags == MONITOR_DEFAULTTONULL) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (!PtInRect(&TheManager().monitor, point)) return nullptr;
  }
  return THE_MONITOR;
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
  RECT r;
  // An unknown window has no rectangle, so the flag alone decides the answer.
  if (!GetWindowRect(window, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : THE_MONITOR;
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
  if (monitor != THE_MONITOR || !info) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  info->rcMonitor = TheManager().monitor;
  info->rcWork = TheManager().work;
  info->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}

// Sets the screen that the monitor functions and GetSystemMetrics report. Existing windows are
// neither moved nor notified.
void Win32SetScreen(const RECT& monitor, const RECT& work) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  TheManager().monitor = monitor;
  TheManager().work = work;
}

int GetSystemMetrics(int index) {
  RECT monitor, work;
  {
    // Copied together under the lock, so width and height belong to the same screen setting.
    std::lock_guard<std::recursive_mutex> guard(Lock());
    monitor = TheManager().monitor;
    work = TheManager().work;
  }
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return monitor.right - monitor.left;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return monitor.bottom - monitor.top;
    case SM_XVIRTUALSCREEN: return monitor.left;
    case SM_YVIRTUALSCREEN: return monitor.top;
    case SM_CXFULLSCREEN: return work.right - work.left;
    // The 23 equals the answer for SM_CYCAPTION, so the two need to stay in step. A work area 1040
    // high gives 1017.
    case SM_CYFULLSCREEN: return work.bottom - work.top - 23;
    case SM_CXMAXIMIZED: return work.right - work.left + 8;
    case SM_CYMAXIMIZED: return work.bottom - work.top + 8;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CYSMCAPTION: return 17;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXSIZE:
    case SM_CYSIZE: return 22;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXMINTRACK: return 136;
    case SM_CYMINTRACK: return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_MOUSEPRESENT: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CMONITORS: return 1;
    case SM_CXPADDEDBORDER: return 4;
    case SM_SWAPBUTTON:
    case SM_REMOTESESSION: return 0;
    // An unknown index answers 0, which callers cannot tell from a real metric of 0.
    default: return 0;
  }
}

DWORD GetSysColor(int index) {
  // Indexed by the COLOR_ constants, so the order of the entries is fixed: index 5, COLOR_WINDOW,
  // is white and index 15, COLOR_BTNFACE, is RGB(240, 240, 240). The 25 entries cover 0 to 24.
  static const COLORREF colours[] = {
      RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
      RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
      RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225)};
  if (index < 0 || index >= (int)(sizeof colours / sizeof colours[0])) return 0;
  return colours[index];
}

HBRUSH GetSysColorBrush(int index) {
  // Stock brushes: a handle per index that GDI maps back to the colour.
  if (index < 0 || index > COLOR_INFOBK) return nullptr;
  // The handle is calculated, not allocated: index 5 gives 0x30014. Code that maps it back to a
  // colour depends on this base and step.
  return (HBRUSH)(uintptr_t)(0x30000 + (uintptr_t)index * 4);
}

// ---- Rectangles -------------------------------------------------------------

BOOL SetRect(LPRECT r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT d, const RECT* s) {
  if (!d || !s) return FALSE;
  *d = *s;
  return TRUE;
}
// Each side moves by the full amount, so the width changes by twice dx: {10, 10, 20, 20} with (2,
// 3) becomes {8, 7, 22, 23}. Negative values shrink the rectangle, possibly past empty.
BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}
// A null pointer and inverted edges count as empty, as does a zero width or height.
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
// Left and top are inside, right and bottom are not: {0, 0, 10, 10} contains (0, 0) and (9, 9) but
// not (10, 5). Adjacent windows therefore never both claim a point on the shared edge.
BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL IntersectRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // Built in a local, so the destination may be one of the sources. {0, 0, 10, 10} and {5, 5, 20,
  // 20} give {5, 5, 10, 10}; rectangles that only share an edge give an empty result and FALSE.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(d);
    return FALSE;
  }
  *d = r;
  return TRUE;
}
BOOL UnionRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // An empty rectangle adds nothing, wherever it lies. Without this test its coordinates would
  // stretch the result.
  if (IsRectEmpty(a)) {
    *d = *b;
  } else if (IsRectEmpty(b)) {
    *d = *a;
  } else {
    *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  }
  // Reached with an empty result only when both sources are empty; the destination is then set to
  // zeros.
  if (IsRectEmpty(d)) {
    SetRectEmpty(d);
    return FALSE;
  }
  return TRUE;
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}


// Copies the rectangles of the region into the window and then deletes the region, so the caller
// must not use the handle again after success. If the window is unknown, 0 is returned and the
// region stays with the caller. A null region removes the window's shape.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) return 0;
  std::vector<RECT> rects;
  const bool has = region != nullptr && Win32GetRegionRects(region, rects);
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    w->region = std::move(rects);
    // A separate flag, so that having no region differs from having one with an empty list.
    w->hasRegion = has;
  }
  // The system owns the region from here.
  if (region != nullptr) DeleteObject(region);
  // The observer is told of the new shape with the Moved notice, although the window rectangle is
  // the same.
  Notify(window, Win32WindowChange::Moved);
  if (redraw) InvalidateRect(window, nullptr, TRUE);
  return 1;
}

// False means the window is unknown or has no region, and rects is then left as it was.
bool Win32GetWindowRegion(HWND window, std::vector<RECT>& rects) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) return false;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  if (!w->hasRegion) return false;
  rects = w->region;
  return true;
}
