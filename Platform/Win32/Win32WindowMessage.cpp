// The message queue of the headless window manager: sent and posted
// messages, GetMessage/PeekMessage, dispatch, timers, window hooks and the
// keyboard state.

#include "Platform/Win32/Win32Window.h"
#include "Platform/Win32/Win32UIScript.h"

#include "Platform/Win32/Win32WindowManager.h"
#include "Platform/Win32/Win32WindowRegistry.h"

#include <algorithm>
#include <cctype>

using namespace Win32Internal;
using Clock = std::chrono::steady_clock;

namespace {

// One installed hook. A hook runs for a call when its type matches and its threadId is either 0 or
// the calling thread; the handle is what UnhookWindowsHookEx and CallNextHookEx search by.
struct Hook {
  HHOOK handle;
  int type;
  HOOKPROC procedure;
  DWORD threadId;  // 0: every thread
};

// Process-wide hook and asynchronous key data, shared by all threads, so every access here happens
// under Lock(). Contrast ThreadState::keys, which belongs to one thread and needs no lock.
struct HookTable {
  // The order matters: CallHooks takes the first match and CallNextHookEx walks on from there, so
  // a hook has to be inserted at the front to run before older ones.
  std::vector<Hook> hooks;  // newest first
  uintptr_t nextHandle = 0x50000;
  UINT_PTR nextThreadTimer = 0x7F00;
  BYTE asyncKeys[256] = {};
  // Set by a press and cleared only when GetAsyncKeyState reads the key, so a quick press and
  // release between two polls still shows.
  bool asyncPressed[256] = {};
};

// Created on first use and never freed, so the table stays valid even while static objects are
// being destroyed at exit. The creation is thread-safe, but the contents still need Lock().
HookTable& Hooks() {
  static HookTable* table = new HookTable;
  return *table;
}

// Without the window lock: every message reads it, and a change (subclassing)
// stores it atomically.
WNDPROC ProcedureOf(const std::shared_ptr<Window>& w) {
  // The atomic access only protects against writers that also go through an atomic_ref; a plain
  // store from another thread would be a data race. Acquire makes whatever the subclassing thread
  // wrote before its release store visible here.
  return std::atomic_ref<WNDPROC>(w->procedure).load(std::memory_order_acquire);
}

// Runs the messages other threads sent to this one.
void ProcessSentMessages(ThreadState& thread) {
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      // Only the removal is locked. The window procedure runs unlocked because it may post, send
      // or fetch messages itself, which takes this same non-recursive mutex. A nested call may
      // drain the queue too, so the front is read afresh on each pass.
      std::lock_guard<std::mutex> guard(thread.lock);
      if (thread.sent.empty()) return;
      sent = thread.sent.front();
      thread.sent.pop_front();
    }
    std::shared_ptr<Window> w = FindWindowObject(sent->window);
    LRESULT result = 0;
    // If the window was destroyed while the message waited, the procedure is skipped, but the
    // message is still marked done with result 0; otherwise the sender would wait forever.
    if (w) {
      ++thread.sendDepth;
      result = CallWindowProcA(ProcedureOf(w), sent->window, sent->message, sent->wParam, sent->lParam);
      --thread.sendDepth;
    }
    ThreadState* sender = sent->sender;
    // The result and isDone are guarded by the sender's lock, not the receiver's, because the
    // sender sleeps on its own condition variable. Setting them under that lock means the wake-up
    // cannot fall between the sender's test and its sleep.
    std::lock_guard<std::mutex> guard(sender->lock);
    sent->result = result;
    sent->isDone = true;
    sender->wake.notify_all();
  }
}

// A null filter accepts everything, -1 accepts only messages without a window, and any other
// handle accepts that window and its descendants.
bool MatchesWindow(HWND filter, HWND window) {
  if (!filter) return true;
  if (filter == (HWND)(LONG_PTR)-1) return window == nullptr;
  return window == filter || IsChild(filter, window);
}

// Both bounds are inclusive, and 0 with 0 means no filtering. With 0x100 to 0x109, WM_TIMER
// (0x113) is rejected.
bool MatchesRange(UINT message, UINT first, UINT last) {
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

// Updates the state GetKeyState reads. It runs when a message is removed from the queue, not when
// it is posted, so a thread sees the keys as they were at the message it is handling.
void TrackKeys(ThreadState& thread, const MSG& msg) {
  auto set = [&](int key, bool down) {
    BYTE& k = thread.keys[key & 0xFF];
    // Bit 0x80 is "down" and bit 0x01 the toggle. From 0x00 a press gives 0x81, release 0x01, the
    // next press 0x80, release 0x00. An auto-repeated key-down finds 0x80 already set and leaves
    // the toggle alone.
    if (down && !(k & 0x80)) k ^= 0x01;  // toggle on every press
    k = (BYTE)(down ? (k | 0x80) : (k & ~0x80));
  };
  // A generic Shift, Control or Alt key is also the left or right one it
  // came from (an extended key or the right Shift's scan code is the right).
  auto side = [&](bool down) {
    const bool extended = (msg.lParam & (1 << 24)) != 0;
    // In a key message's lParam, bits 16 to 23 hold the scan code and bit 24 the extended-key
    // flag. Both Shift keys lack that flag, hence the scan code test for Shift.
    const UINT scanCode = UINT(msg.lParam >> 16) & 0xFF;
    switch (msg.wParam) {
      case VK_CONTROL: set(extended ? VK_RCONTROL : VK_LCONTROL, down); break;
      case VK_MENU: set(extended ? VK_RMENU : VK_LMENU, down); break;
      case VK_SHIFT: set(scanCode == 0x36 ? VK_RSHIFT : VK_LSHIFT, down); break;
      default: break;
    }
  };
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      set((int)msg.wParam, true);
      side(true);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      set((int)msg.wParam, false);
      side(false);
      break;
    case WM_LBUTTONDOWN: set(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: set(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: set(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: set(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: set(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: set(VK_MBUTTON, false); break;
    default: break;
  }
}

// The counterpart of TrackKeys for GetAsyncKeyState. PostTo calls it at posting time, so the
// asynchronous state changes before the receiving thread has fetched the message.
void TrackAsyncKeys(const MSG& msg) {
  int key = -1;
  bool down = false;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: key = (int)msg.wParam; down = true; break;
    case WM_KEYUP:
    case WM_SYSKEYUP: key = (int)msg.wParam; break;
    // The mouse buttons' physical state is asynchronous key state too.
    case WM_LBUTTONDOWN: key = VK_LBUTTON; down = true; break;
    case WM_LBUTTONUP: key = VK_LBUTTON; break;
    case WM_RBUTTONDOWN: key = VK_RBUTTON; down = true; break;
    case WM_RBUTTONUP: key = VK_RBUTTON; break;
    case WM_MBUTTONDOWN: key = VK_MBUTTON; down = true; break;
    case WM_MBUTTONUP: key = VK_MBUTTON; break;
    default: return;
  }
  std::lock_guard<std::recursive_mutex> guard(Lock());
  HookTable& table = Hooks();
  table.asyncKeys[key & 0xFF] = down ? 0x80 : 0;
  if (down) table.asyncPressed[key & 0xFF] = true;
}

// A window of this thread waiting for WM_PAINT, matching the filter.
HWND FindPaintWindow(ThreadState& thread, HWND filter) {
  (void)thread;
  // Painting is rare headless; a scan of the windows is cheap enough.
  std::vector<HWND> stack;
  // The stack is popped from the back, so the scan begins with the bottommost top-level window,
  // and a window is tested before its children.
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) stack.push_back(h);
  while (!stack.empty()) {
    HWND h = stack.back();
    stack.pop_back();
    std::shared_ptr<Window> w = FindWindowObject(h);
    // No lock is held between collecting a handle and looking it up, so the window may be gone by
    // now.
    if (!w) continue;
    bool paint;
    {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      paint = w->needsPaint && w->threadId == CurrentThreadId();
      for (HWND c : w->children) stack.push_back(c);
    }
    if (paint && MatchesWindow(filter, h)) return h;
  }
  return nullptr;
}

// One pass of GetMessage/PeekMessage: true when a message was produced.
bool FetchMessage(ThreadState& thread, MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  // Sources are tried in a fixed order: sent messages are run first, then come posted messages,
  // quit, paint and finally timers. A busy posted queue therefore holds back painting and timers.
  ProcessSentMessages(thread);
  POINT cursor;
  GetCursorPos(&cursor);
  {
    std::lock_guard<std::mutex> guard(thread.lock);
    for (auto it = thread.posted.begin(); it != thread.posted.end(); ++it) {
      // Messages that fail the filter stay in place, so their order is kept for a later, wider
      // fetch.
      if (!MatchesRange(it->message, first, last) || !MatchesWindow(filter, it->hwnd)) continue;
      *out = *it;
      if (remove) thread.posted.erase(it);
      thread.messageTime = out->time;
      // A mere peek must not track keys, or the same key press would be counted once per peek and
      // again on removal.
      if (remove) TrackKeys(thread, *out);
      return true;
    }
    // Reached only when no posted message matched, so matching messages already queued are
    // delivered before WM_QUIT. The window and range filters are not applied to it.
    if (thread.isQuitPosted) {
      *out = MSG{nullptr, WM_QUIT, (WPARAM)thread.quitCode, 0, TickCount(), cursor};
      if (remove) thread.isQuitPosted = false;
      return true;
    }
  }
  if (MatchesRange(WM_PAINT, first, last)) {
    HWND paint = FindPaintWindow(thread, filter);
    if (paint) {
      *out = MSG{paint, WM_PAINT, 0, 0, TickCount(), cursor};
      // WM_PAINT is made from the window's needsPaint flag, not from a queue entry, so the request
      // is settled here; left pending, it would be produced again on the next pass.
      if (remove) ValidateRect(paint, nullptr);
      return true;
    }
  }
  if (MatchesRange(WM_TIMER, first, last)) {
    std::lock_guard<std::mutex> guard(thread.lock);
    Clock::time_point now = Clock::now();
    // The first due timer in list order wins, not the one that is most overdue.
    for (Timer& t : thread.timers) {
      if (t.due > now || !MatchesWindow(filter, t.window)) continue;
      *out = MSG{t.window, WM_TIMER, t.id, (LPARAM)t.callback, TickCount(), cursor};
      // The next tick counts from now, not from the missed due time, so late ticks collapse into
      // one. With a period of 100 ms, due at 1000 and fetched at 1350, one message is produced and
      // the next is due at 1450.
      if (remove) t.due = now + std::chrono::milliseconds(t.period);
      thread.messageTime = out->time;
      return true;
    }
  }
  return false;
}

// Sleeps until something may have arrived for the thread: a posted or sent
// message, a quit, a paint request or the next timer.
void WaitForMessage(ThreadState& thread) {
  // time_point::max() stands for "no timer" and later selects the wait without a time limit.
  Clock::time_point wakeAt = Clock::time_point::max();
  {
    std::lock_guard<std::mutex> guard(thread.lock);
    if (!thread.posted.empty() || !thread.sent.empty() || thread.isQuitPosted) return;
    for (const Timer& t : thread.timers) wakeAt = std::min(wakeAt, t.due);
  }
  if (FindPaintWindow(thread, nullptr)) return;
  // The presenter thread waits inside the observer, so that desktop input can arrive meanwhile.
  // Without an observer it falls through to the ordinary wait below.
  if (IsPresenterThread()) {
    Win32WindowObserver* observer = Win32GetWindowObserver();
    DWORD timeout = INFINITE;
    if (wakeAt != Clock::time_point::max()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - Clock::now()).count();
      // A timer that is already overdue must give 0: a negative count cast to DWORD would become a
      // huge timeout. Fractions are cut off, so 15.7 ms left waits 15.
      timeout = left <= 0 ? 0 : (DWORD)left;
    }
    if (observer) {
      observer->WaitForInput(timeout);
      return;
    }
  }
  std::unique_lock<std::mutex> guard(thread.lock);
  // Testing the queues again under the lock catches a message that arrived after the first check,
  // and also absorbs spurious wake-ups.
  auto ready = [&] { return !thread.posted.empty() || !thread.sent.empty() || thread.isQuitPosted; };
  if (wakeAt == Clock::time_point::max())
    thread.wake.wait(guard, ready);
  else
    thread.wake.wait_until(guard, wakeAt, ready);
}

}  // namespace

namespace Win32Internal {

// Runs only the newest matching hook; older ones run only if that procedure calls CallNextHookEx.
// The pointer is copied out so that the hook runs without the lock and may itself install or
// remove hooks.
LRESULT CallHooks(int hookType, int code, WPARAM wParam, LPARAM lParam) {
  HOOKPROC procedure = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    DWORD thread = CurrentThreadId();
    for (const Hook& h : Hooks().hooks)
      if (h.type == hookType && (h.threadId == 0 || h.threadId == thread)) {
        procedure = h.procedure;
        break;
      }
  }
  return procedure ? procedure(code, wParam, lParam) : 0;
}

// The filter is null, so while the dialog is open the thread's other windows, timers and paint
// requests are served as well.
void RunModalLoop(HWND dialog) {
  ThreadState& thread = CurrentThread();
  for (;;) {
    // Looked up again on every pass, because handling a message may destroy the dialog and its
    // DialogInfo with it. A pointer kept across passes could dangle.
    DialogInfo* info = DialogOf(dialog);
    if (!info || info->ended) return;
    MSG msg;
    if (!FetchMessage(thread, &msg, nullptr, 0, 0, true)) {
      WaitForMessage(thread);
      continue;
    }
    Win32RunPendingUIScriptWork();
    Win32RunPendingForegroundRequests();
    if (msg.message == WM_QUIT) {
      // The fetch above consumed the quit flag, so it is set again with the same exit code;
      // otherwise the outer loop would never learn of it.
      PostQuitMessage((int)msg.wParam);
      return;
    }
    if (!IsDialogMessageA(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

}  // namespace Win32Internal

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    for (HWND h = GetTopWindow(nullptr); h;) {
      // Read before sending, since the message may destroy h and its successor could then no
      // longer be found.
      HWND next = GetWindow(h, GW_HWNDNEXT);
      SendMessageA(h, message, wParam, lParam);
      h = next;
    }
    return 0;
  }
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) {
    SetLastError(1400);
    return 0;
  }
  ThreadState& thread = CurrentThread();
  // Same thread: a direct call that bypasses the queue. The shared pointer w keeps the Window
  // object alive even if the procedure destroys the window.
  if (w->threadId == thread.id) return CallWindowProcA(ProcedureOf(w), window, message, wParam, lParam);
  // Shared between both threads: the receiver still holds it while storing the result, and the
  // sender reads the result from it afterwards.
  auto sent = std::make_shared<SentMessage>();
  sent->window = window;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->sender = &thread;
  {
    std::lock_guard<std::mutex> guard(w->thread->lock);
    w->thread->sent.push_back(sent);
    w->thread->wake.notify_all();
  }
  for (;;) {
    // While waiting, this thread keeps answering messages sent to it. If A sends to B and B's
    // procedure sends back to A, both would otherwise block forever.
    ProcessSentMessages(thread);
    std::unique_lock<std::mutex> guard(thread.lock);
    if (sent->isDone) return sent->result;
    // Also wakes for incoming sent messages, not only for the answer, so that the loop can go
    // round and handle them.
    thread.wake.wait(guard, [&] { return sent->isDone || !thread.sent.empty(); });
    if (sent->isDone) return sent->result;
  }
}

static BOOL PostTo(ThreadState& thread, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{window, message, wParam, lParam, TickCount(), POINT{0, 0}};
  // The cursor position and key state are handled before the queue lock is taken, so the window
  // lock is not acquired while this queue is locked.
  GetCursorPos(&msg.pt);
  TrackAsyncKeys(msg);
  std::lock_guard<std::mutex> guard(thread.lock);
  // The limit of 10000 keeps the queue from growing without end when the receiving thread stops
  // fetching.
  if (thread.posted.size() >= 10000) {
    SetLastError(1816);  // ERROR_NOT_ENOUGH_QUOTA
    return FALSE;
  }
  thread.posted.push_back(msg);
  thread.wake.notify_all();
  return TRUE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) return PostTo(CurrentThread(), nullptr, message, wParam, lParam);
  if (window == HWND_BROADCAST) {
    // Posting runs no window procedure, so unlike in SendMessageA the next window can be read
    // after the call. The result is TRUE whatever the single posts returned.
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) PostMessageA(h, message, wParam, lParam);
    return TRUE;
  }
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) {
    SetLastError(1400);
    return FALSE;
  }
  return PostTo(*w->thread, window, message, wParam, lParam);
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  // The calling thread's state is created on demand, so a thread can post to itself before its
  // first fetch. Another thread must already have a state, or the call fails.
  ThreadState* thread = threadId == CurrentThreadId() ? &CurrentThread() : FindThread(threadId);
  if (!thread) {
    SetLastError(1444);  // ERROR_INVALID_THREAD_ID
    return FALSE;
  }
  return PostTo(*thread, nullptr, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  ThreadState& thread = CurrentThread();
  std::lock_guard<std::mutex> guard(thread.lock);
  // A flag, not a queue entry: calling twice before the fetch yields one WM_QUIT with the later
  // exit code.
  thread.isQuitPosted = true;
  thread.quitCode = exitCode;
  thread.wake.notify_all();
}

// Has three outcomes: 0 for WM_QUIT, -1 for a null message pointer or a filter window that is not
// the calling thread's, and 1 otherwise. A loop that tests only for non-zero carries on after -1.
BOOL GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
  if (!message) return -1;
  if (window && window != (HWND)(LONG_PTR)-1 && !FindOwnWindow(window)) {
    SetLastError(1400);
    return -1;
  }
  ThreadState& thread = CurrentThread();
  while (!FetchMessage(thread, message, window, filterMin, filterMax, true)) WaitForMessage(thread);
  Win32RunPendingUIScriptWork();
  Win32RunPendingForegroundRequests();
  return message->message != WM_QUIT;
}

BOOL PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!message) return FALSE;
  ThreadState& thread = CurrentThread();
  Win32RunPendingForegroundRequests();
  if (FetchMessage(thread, message, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0)) return TRUE;
  // Let a presenter process desktop events without blocking.
  if (IsPresenterThread()) {
    if (Win32WindowObserver* observer = Win32GetWindowObserver()) observer->WaitForInput(0);
    // The observer may have posted input during the call above, so the queue is tried once more
    // before reporting that it is empty.
    return FetchMessage(thread, message, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0);
  }
  return FALSE;
}

BOOL WaitMessage() {
  ThreadState& thread = CurrentThread();
  ProcessSentMessages(thread);
  WaitForMessage(thread);
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  // WM_SYSKEYDOWN is not translated, so keys pressed with Alt produce no WM_CHAR.
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  int key = (int)msg->wParam;
  // Relies on the message having been removed through FetchMessage, which has already brought this
  // thread's key state up to date.
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  int ch = 0;
  if (key >= 'A' && key <= 'Z') {
    // Control wins over Shift and gives the control codes 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3.
    ch = control ? key - 'A' + 1 : (shift ? key : std::tolower(key));
  } else if (key >= '0' && key <= '9') {
    ch = key;
  } else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) {
    ch = '0' + (key - VK_NUMPAD0);
  } else if (key == VK_SPACE || key == VK_BACK || key == VK_TAB || key == VK_ESCAPE) {
    ch = key;
  } else if (key == VK_RETURN) {
    ch = '\r';
  } else if (key == VK_OEM_PERIOD || key == VK_DECIMAL) {
    ch = '.';
  } else if (key == VK_OEM_MINUS || key == VK_SUBTRACT) {
    ch = shift ? '_' : '-';
  } else if (key == VK_OEM_COMMA) {
    ch = ',';
  }
  if (!ch) return FALSE;
  // The character joins the end of the posted queue, so it is fetched in a later pass, after
  // messages already waiting there.
  return PostMessageA(msg->hwnd, WM_CHAR, (WPARAM)ch, msg->lParam);
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // Tested before the window handle, because thread timers have no window and are served only
  // through their callback. A timer without a callback goes on to the window procedure.
  if (msg->message == WM_TIMER && msg->lParam) {
    ((TIMERPROC)msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, TickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  std::shared_ptr<Window> w = FindOwnWindow(msg->hwnd);
  if (!w) {
    SetLastError(1400);
    return 0;
  }
  return CallWindowProcA(ProcedureOf(w), msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// FetchMessage updates this for posted and timer messages, but not for WM_PAINT or WM_QUIT.
DWORD GetMessageTime() { return CurrentThread().messageTime; }

DWORD GetQueueStatus(UINT flags) {
  ThreadState& thread = CurrentThread();
  std::lock_guard<std::mutex> guard(thread.lock);
  DWORD kinds = thread.sent.empty() ? 0 : QS_SENDMESSAGE;
  for (const MSG& message : thread.posted) {
    if (message.message >= 0x0100 && message.message <= 0x0109) {  // WM_KEYDOWN ... WM_UNICHAR
      kinds |= QS_KEY;
    } else if (message.message == WM_MOUSEMOVE) {
      kinds |= QS_MOUSEMOVE;
    } else if (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) {
      kinds |= QS_MOUSEBUTTON;
    } else if (message.message == 0x00FF) {  // WM_INPUT
      kinds |= QS_RAWINPUT;
    } else {
      kinds |= QS_POSTMESSAGE;
    }
  }
  kinds &= flags;
  // Both halves carry the same kinds, as no record is kept of what is new since the last call. A
  // waiting key (0x0001) gives 0x00010001.
  return (kinds << 16) | kinds;
}

// Messages sent within one thread are direct calls and do not raise sendDepth, so they report
// FALSE.
BOOL InSendMessage() { return CurrentThread().sendDepth > 0; }
BOOL ReplyMessage(LRESULT) { return FALSE; }

// ---- Timers -------------------------------------------------------------------

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback) {
  ThreadState* thread = &CurrentThread();
  if (window) {
    std::shared_ptr<Window> w = FindOwnWindow(window);
    if (!w) {
      SetLastError(1400);
      return 0;
    }
    thread = w->thread;
  }
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  std::lock_guard<std::mutex> guard(thread->lock);
  if (!window) {
    // Thread timers get their own ids unless an existing one is replaced.
    bool exists = std::any_of(thread->timers.begin(), thread->timers.end(),
                              [&](const Timer& t) { return !t.window && t.id == id; });
    if (!exists) {
      // Taken while the thread's queue lock is held. Code that needs both locks must keep this
      // order, queue lock first, or two threads could deadlock.
      std::lock_guard<std::recursive_mutex> hooks(Lock());
      // An unknown id is replaced, not kept: the first thread timer asked for as 5 becomes 0x7F00.
      // The caller has to keep the returned id for KillTimer.
      id = Hooks().nextThreadTimer++;
    }
  }
  Timer timer{window, id, elapse, callback, Clock::now() + std::chrono::milliseconds(elapse)};
  for (Timer& t : thread->timers)
    if (t.window == window && t.id == id) {
      // Setting an existing timer again replaces its period and callback and restarts the
      // countdown from now.
      t = timer;
      thread->wake.notify_all();
      return window ? 1 : id;
    }
  thread->timers.push_back(timer);
  thread->wake.notify_all();
  return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  ThreadState* thread = &CurrentThread();
  if (window) {
    std::shared_ptr<Window> w = FindWindowObject(window);
    if (!w) return FALSE;
    thread = w->thread;
  }
  std::lock_guard<std::mutex> guard(thread->lock);
  auto it = std::find_if(thread->timers.begin(), thread->timers.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == thread->timers.end()) {
    SetLastError(1402);  // ERROR_INVALID_TIMER_ID... close enough: no such timer
    return FALSE;
  }
  // No stale WM_TIMER is left in the queue, since FetchMessage makes these messages from the timer
  // list on demand.
  thread->timers.erase(it);
  return TRUE;
}

// ---- Hooks --------------------------------------------------------------------

HHOOK SetWindowsHookExA(int hookType, HOOKPROC procedure, HINSTANCE, DWORD threadId) {
  if (!procedure) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> guard(Lock());
  HookTable& table = Hooks();
  Hook hook{(HHOOK)table.nextHandle, hookType, procedure, threadId};
  table.nextHandle += 4;
  table.hooks.insert(table.hooks.begin(), hook);
  return hook.handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  auto& hooks = Hooks().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == hooks.end()) {
    SetLastError(1404);  // ERROR_INVALID_HOOK_HANDLE
    return FALSE;
  }
  hooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  HOOKPROC next = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    auto& hooks = Hooks().hooks;
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
    // An unknown handle ends the chain with 0. This includes a hook that removed itself before
    // calling on, as its place in the list is gone.
    if (it == hooks.end()) return 0;
    DWORD thread = CurrentThreadId();
    int type = it->type;
    // Starts after the calling hook, that is with the older ones, and applies the same type and
    // thread test as CallHooks.
    for (++it; it != hooks.end(); ++it)
      if (it->type == type && (it->threadId == 0 || it->threadId == thread)) {
        next = it->procedure;
        break;
      }
  }
  return next ? next(code, wParam, lParam) : 0;
}

// ---- Keyboard state ---------------------------------------------------------------

SHORT GetKeyState(int virtualKey) {
  ThreadState& thread = CurrentThread();
  BYTE k = thread.keys[virtualKey & 0xFF];
  if (virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU) {
    // The generic keys are down when either side is.
    int left = virtualKey == VK_SHIFT ? VK_LSHIFT : virtualKey == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
    // left + 1 works because each right-hand code directly follows its left one (VK_LSHIFT 0xA0,
    // VK_RSHIFT 0xA1). Only the down bit is merged; the toggle stays that of the generic key.
    k |= (BYTE)((thread.keys[left] | thread.keys[left + 1]) & 0x80);
  }
  return (SHORT)(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  HookTable& table = Hooks();
  int key = virtualKey & 0xFF;
  SHORT state = (SHORT)(((table.asyncKeys[key] & 0x80) ? 0x8000 : 0) | (table.asyncPressed[key] ? 1 : 0));
  // Reading clears the "pressed since last call" bit for the whole process, so of two callers
  // polling the same key only the first sees the press.
  table.asyncPressed[key] = false;
  return state;
}

// Supports only the mapping from virtual key to unshifted character, with punctuation as on a US
// keyboard. Other map types and unknown keys give 0.
UINT MapVirtualKeyA(UINT code, UINT mapType) {
  if (mapType != MAPVK_VK_TO_CHAR) return 0;
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return code;
  if (code >= VK_NUMPAD0 && code <= VK_NUMPAD9) return '0' + (code - VK_NUMPAD0);
  switch (code) {
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 0x1B;
    case VK_SPACE: return ' ';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return ';';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_2: return '/';
    case VK_OEM_3: return '`';
    case VK_OEM_4: return '[';
    case VK_OEM_5: return '\\';
    case VK_OEM_6: return ']';
    case VK_OEM_7: return '\'';
    default: return 0;
  }
}

// Sets a key without any message, in both the calling thread's state and the process-wide one.
// Other threads see the change through GetAsyncKeyState but not through GetKeyState.
void Win32SetKeyDown(int virtualKey, bool down) {
  ThreadState& thread = CurrentThread();
  BYTE& k = thread.keys[virtualKey & 0xFF];
  // The same toggle rule as in TrackKeys: setting a key down that is already down does not flip
  // it.
  if (down && !(k & 0x80)) k ^= 0x01;
  k = (BYTE)(down ? (k | 0x80) : (k & ~0x80));
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Hooks().asyncKeys[virtualKey & 0xFF] = down ? 0x80 : 0;
  if (down) Hooks().asyncPressed[virtualKey & 0xFF] = true;
}

BOOL GetKeyboardState(BYTE* keys) {
  if (!keys) return FALSE;
  // Copies all 256 entries, so the caller's buffer must hold at least that many bytes.
  std::copy(std::begin(CurrentThread().keys), std::end(CurrentThread().keys), keys);
  return TRUE;
}

BOOL SetKeyboardState(const BYTE* keys) {
  if (!keys) return FALSE;
  // Replaces only the calling thread's state; the table behind GetAsyncKeyState is left as it is.
  std::copy(keys, keys + 256, CurrentThread().keys);
  return TRUE;
}

UINT GetDoubleClickTime() { return 500; }
BOOL MessageBeep(UINT) { return TRUE; }

// Hot keys need a desktop; headless they are accepted and never fire.
BOOL RegisterHotKey(HWND, int, UINT, UINT) { return TRUE; }
BOOL UnregisterHotKey(HWND, int) { return TRUE; }
