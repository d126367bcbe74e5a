// Activation, keyboard focus, mouse capture, the cursor and the observer
// of the headless window manager.

#include "Platform/Win32/Win32Window.h"

#include "Platform/Win32/Win32WindowManager.h"
#include "Platform/Win32/Win32WindowRegistry.h"

#include <algorithm>
#include <functional>
#include <string>

using namespace Win32Internal;

// ---- Activation and focus ---------------------------------------------------

HWND SetActiveWindow(HWND window) {
  ThreadState& thread = CurrentThread();
  // Kept for the return value and for the messages; handlers run by SendMessageA can change
  // thread.active meanwhile.
  HWND old = thread.active;
  if (window) {
    // Only root windows become active. Passing a child of the active window therefore ends at the
    // comparison with the old window and sends nothing.
    window = GetAncestor(window, GA_ROOT);
    std::shared_ptr<Window> w = FindOwnWindow(window);
    if (!w || w->isMessageOnly) return nullptr;
  }
  if (window == old) return old;
  CBTACTIVATESTRUCT cbt{FALSE, old};
  // A nonzero hook answer vetoes the change. Nothing has been altered or sent at this point, so
  // the old window simply stays active.
  if (window && CallHooks(WH_CBT, HCBT_ACTIVATE, (WPARAM)window, (LPARAM)&cbt)) return nullptr;
  // The old window hears of its deactivation while it is still the active one; the state changes
  // only after both messages return. It may have been destroyed since, hence the IsWindow test.
  if (old && IsWindow(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), (LPARAM)window);
  }
  thread.active = window;
  if (!window) {
    // With no active window the thread has no focus either. SetFocus(nullptr) does not call back
    // into activation, so this cannot recurse.
    SetFocus(nullptr);
    return old;
  }
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // Looked up again because the handlers of the deactivation messages may have destroyed the
    // window.
    std::shared_ptr<Window> w = FindWindowObject(window);
    if (w) LinkWindow(*w, HWND_TOP);
  }
  SendMessageA(window, WM_NCACTIVATE, TRUE, 0);
  SendMessageA(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(window)), (LPARAM)old);
  Notify(window, Win32WindowChange::Activated);
  return old;
}

HWND GetActiveWindow() { return CurrentThread().active; }
BOOL SetForegroundWindow(HWND window) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) {
    // A window of another process of the program is asked to come forward.
    BOOL sent = FALSE;
    // Both results count: the request has to succeed and report through sent that it went out,
    // otherwise the caller gets FALSE.
    return Win32RequestRemoteForeground(window, &sent) ? sent : FALSE;
  }
  if (w->threadId == CurrentThreadId()) SetActiveWindow(window);
  return TRUE;
}
HWND GetForegroundWindow() { return CurrentThread().active; }

// Moves the thread's focus, activating the root of the window first when needed. Returns the
// previous focus window; null means either that there was none or that the call was refused. A
// null window just removes the focus.
HWND SetFocus(HWND window) {
  ThreadState& thread = CurrentThread();
  HWND old = thread.focus;
  if (window) {
    std::shared_ptr<Window> w = FindOwnWindow(window);
    if (!w) {
      SetLastError(1400);
      return nullptr;
    }
    if (window == old) return old;
    // Asked before any state changes, so a veto leaves focus and activation as they were.
    if (CallHooks(WH_CBT, HCBT_SETFOCUS, (WPARAM)window, (LPARAM)old)) return nullptr;
    HWND root = GetAncestor(window, GA_ROOT);
    // Focus belongs inside the active root. Activation sends messages whose handlers may
    // themselves call SetFocus, which is why the old focus is read again afterwards.
    if (root != thread.active) {
      SetActiveWindow(root);
      // Activation may have moved the focus already (to this window or another).
      old = thread.focus;
      if (old == window) return old;
    }
  } else if (!old) {
    return nullptr;
  }
  // Set before the messages go out, so a WM_KILLFOCUS handler that calls GetFocus already sees the
  // new window.
  thread.focus = window;
  if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, (WPARAM)window, 0);
  // The WM_KILLFOCUS handler may have moved the focus on or destroyed the window. In that case
  // WM_SETFOCUS and the observer's notice are skipped, as they would report a focus that no longer
  // holds.
  if (window && thread.focus == window && IsWindow(window)) {
    SendMessageA(window, WM_SETFOCUS, (WPARAM)old, 0);
    Notify(window, Win32WindowChange::Focus);
  }
  return old;
}

HWND GetFocus() { return CurrentThread().focus; }

HWND SetCapture(HWND window) {
  ThreadState& thread = CurrentThread();
  HWND old = thread.capture;
  thread.capture = window;
  // Sent after the new capture is stored, so the loser sees the new owner through GetCapture.
  // Capturing the same window again sends nothing.
  if (old && old != window) SendMessageA(old, WM_CAPTURECHANGED, 0, (LPARAM)window);
  return old;
}

BOOL ReleaseCapture() {
  ThreadState& thread = CurrentThread();
  HWND old = thread.capture;
  // Cleared before the message, so a handler that calls ReleaseCapture again finds no owner and
  // the message is not repeated.
  thread.capture = nullptr;
  if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return CurrentThread().capture; }

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  *point = TheManager().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  Win32SetCursorPosition(POINT{x, y});
  return TRUE;
}

// Handles mouse entries only and returns how many it took. Other input types are skipped and left
// out of the count; a mouse entry without movement is counted but has no further effect. A wrong
// structure size rejects the whole batch.
UINT SendInput(UINT count, LPINPUT inputs, int size) {
  if (inputs == nullptr || size != int(sizeof(INPUT))) return 0;
  UINT inserted = 0;
  for (UINT i = 0; i < count; ++i) {
    const INPUT& input = inputs[i];
    if (input.type != INPUT_MOUSE) continue;
    ++inserted;
    if ((input.mi.dwFlags & MOUSEEVENTF_MOVE) == 0) continue;
    POINT cursor = {};
    GetCursorPos(&cursor);
    // Absolute values are used directly as screen coordinates, relative ones are added: a cursor
    // at (100, 50) moved by (-10, 5) ends at (90, 55).
    if ((input.mi.dwFlags & MOUSEEVENTF_ABSOLUTE) != 0) {
      cursor = POINT{input.mi.dx, input.mi.dy};
    } else {
      cursor.x += input.mi.dx;
      cursor.y += input.mi.dy;
    }
    Win32SetCursorPosition(cursor);
    // A capturing window gets the move wherever the cursor is. The point is made relative to the
    // client area of whichever window receives it.
    HWND target = GetCapture();
    if (target == nullptr) target = WindowFromPoint(cursor);
    if (target == nullptr) continue;
    POINT client = cursor;
    ScreenToClient(target, &client);
    PostMessageA(target, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
  }
  return inserted;
}

// Only stores the position; no window is told. Callers that want a mouse message post it
// themselves.
void Win32SetCursorPosition(POINT screenPoint) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  TheManager().cursor = screenPoint;
}

HCURSOR SetCursor(HCURSOR cursor) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  HCURSOR old = TheManager().currentCursor;
  TheManager().currentCursor = cursor;
  return old;
}

HCURSOR GetCursor() {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return TheManager().currentCursor;
}

int ShowCursor(BOOL show) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // Returns the count after the change, and it may go below zero: from 0, hiding twice gives -2.
  return show ? ++TheManager().cursorCount : --TheManager().cursorCount;
}

int Win32GetCursorShowCount() {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return TheManager().cursorCount;
}


void Win32SetWindowObserver(Win32WindowObserver* observer) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // The registering thread is recorded along with the observer, so which thread makes this call
  // matters.
  TheManager().observerThread = CurrentThreadId();
  // Notify reads it without the lock.
  std::atomic_ref<Win32WindowObserver*>(TheManager().observer).store(observer, std::memory_order_release);
}

Win32WindowObserver* Win32GetWindowObserver() {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return TheManager().observer;
}
