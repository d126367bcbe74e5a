// Windows and window classes of the headless window manager: creation and
// destruction, the window table, window data, geometry, visibility,
// activation and focus, and the default window procedure.

#include "Platform/Win32/Win32Window.h"

#include "Platform/Win32/Win32WindowManager.h"
#include "Platform/Win32/Win32WindowRegistry.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <strings.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>

namespace Win32Internal {

// The static is set up on first use, once even when several threads arrive together. The lists and
// tables inside are guarded by Lock(); the observer pointer and the removal counter are also read
// atomically without it, by Notify and FindRemembered.
Manager& TheManager() {
  static Manager* manager = new Manager;  // outlives static destructors: boxes may come late
  return *manager;
}

namespace {

std::once_flag g_builtInsOnce;

// Runs before its callers take Lock(), because the registration takes that lock itself. A thread
// that held the lock while waiting here for another thread's registration would block both.
void EnsureBuiltIns() {
  std::call_once(g_builtInsOnce, [] { RegisterBuiltInClasses(); });
}

// Returns a copy, so the name stays valid after the lock is released. Null and an atom that no
// class carries both give an empty string, so callers have no separate error to test.
std::string ClassNameOf(LPCSTR name) {
  if (!name) return std::string();
  // Pointer values below 65536 are not addresses but class atoms as returned by RegisterClassA;
  // reading them as strings would crash.
  if (IS_INTRESOURCE(name)) {
    // An atom.
    ATOM atom = (ATOM)(ULONG_PTR)name;
    std::lock_guard<std::recursive_mutex> guard(Lock());
    for (auto& c : TheManager().classes)
      if (c->atom == atom) return c->name;
    return std::string();
  }
  return name;
}

// The result is a share of the class record, so a caller can go on using it even if
// UnregisterClassA takes the class off the list in the meantime.
std::shared_ptr<WindowClass> FindClass(const std::string& name) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // Application classes first: they may replace nothing, but are searched as Windows does.
  for (auto& c : TheManager().classes)
    if (!c->isSystem && EqualsIgnoreCase(c->name, name)) return c;
  for (auto& c : TheManager().classes)
    if (c->isSystem && EqualsIgnoreCase(c->name, name)) return c;
  return nullptr;
}

// WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. Comparing with the whole mask keeps
// a window that has only a plain border from counting as captioned.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// Width of the frame on each side for a style.
int FrameWidth(DWORD style, DWORD exStyle) {
  // The widest frame wins, so the order of the tests matters. A captioned window carries the
  // WS_DLGFRAME and WS_BORDER bits: with WS_THICKFRAME it gets 4, without it 3, and it never
  // reaches the 1 of a plain border.
  if (style & WS_THICKFRAME) return 4;
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return 3;
  if (style & WS_BORDER) return 1;
  return 0;
}

// The two edges add up: a window with both styles loses 3 units on each side, on top of its frame.
int EdgeWidth(DWORD exStyle) {
  int edge = 0;
  if (exStyle & WS_EX_CLIENTEDGE) edge += 2;
  if (exStyle & WS_EX_STATICEDGE) edge += 1;
  return edge;
}

}  // namespace

// Client rectangle inside a window rectangle, both in the window's own coordinates.
RECT ClientInWindow(const Window& w) {
  // The rectangle starts as the whole window moved to (0, 0), then each decoration cuts a piece
  // off. Example: a 300 by 200 window with WS_CAPTION and WS_THICKFRAME and no menu has a frame of
  // 4 and a caption of 23, so its client area is (4, 27) to (296, 196), which is 292 by 169.
  RECT r{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
  int frame = FrameWidth(w.style, w.exStyle) + EdgeWidth(w.exStyle);
  r.left += frame;
  r.top += frame;
  r.right -= frame;
  r.bottom -= frame;
  if (HasCaption(w.style)) r.top += (w.exStyle & WS_EX_TOOLWINDOW) ? 17 : 23;
  // Only a window without WS_CHILD has a menu bar; CreateWindowExA stores a child's menu argument
  // as its id instead.
  if (!(w.style & WS_CHILD) && w.menu) r.top += 20;
  if (w.style & WS_VSCROLL) r.right -= 17;
  if (w.style & WS_HSCROLL) r.bottom -= 17;
  // A window smaller than its decorations gets an empty client area, not one with a negative size,
  // so callers can subtract the edges without a check.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Screen position of a window's top-left corner. Lock held.
POINT WindowOrigin(const Window& w) {
  // A child's rectangle is relative to its parent's client area and a top-level one is in screen
  // coordinates, so the loop adds the client origin of each parent up to the root. Example: a
  // child at (10, 10) in a parent at (100, 50) whose client area starts at (4, 27) is at (114, 87)
  // on the screen. Owners play no part.
  POINT p{w.rect.left, w.rect.top};
  HWND parent = w.parent;
  while (parent) {
    auto found = TheManager().windows.find((uintptr_t)parent);
    // A parent that has left the table ends the climb, and the sum so far is returned.
    if (found == TheManager().windows.end()) break;
    const Window& pw = *found->second;
    RECT client = ClientInWindow(pw);
    p.x += pw.rect.left + client.left;
    p.y += pw.rect.top + client.top;
    parent = pw.parent;
  }
  return p;
}

// Needs the lock like WindowOrigin, since both read the window table and the rectangles of the
// parents.
POINT ClientOrigin(const Window& w) {
  POINT p = WindowOrigin(w);
  RECT client = ClientInWindow(w);
  p.x += client.left;
  p.y += client.top;
  return p;
}

// Every child list and the top-level list run from the top of the Z order to the bottom. The
// pointer goes straight into the manager's data, so the caller must hold Lock() for as long as it
// uses it. Null means the parent is no longer in the table.
std::vector<HWND>* SiblingList(Window& w) {
  if (w.parent) {
    auto found = TheManager().windows.find((uintptr_t)w.parent);
    if (found == TheManager().windows.end()) return nullptr;
    return &found->second->children;
  }
  return &TheManager().topLevel;
}

// Finds the list through w.parent, so it must run before that field changes and while the parent
// is still in the table. A window that is not in the list is left as it is.
void Unlink(Window& w) {
  std::vector<HWND>* siblings = SiblingList(w);
  if (!siblings) return;
  siblings->erase(std::remove(siblings->begin(), siblings->end(), w.handle), siblings->end());
}

// Places a window among its siblings: at the top, at the bottom, or after an anchor.
void LinkWindow(Window& w, HWND after) {
  std::vector<HWND>* siblings = SiblingList(w);
  if (!siblings) return;
  // The window is taken out first, so that moving one that is already linked never leaves it in
  // the list twice. Iterators are fetched only afterwards, since the erase would invalidate them.
  siblings->erase(std::remove(siblings->begin(), siblings->end(), w.handle), siblings->end());
  if (after == HWND_BOTTOM) {
    siblings->push_back(w.handle);
    return;
  }
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    auto position = siblings->begin();
    // Keeps the top-level list in two groups, topmost windows in front. With the list T1, T2, A,
    // where the T windows are topmost, a plain window N asked to the top gives T1, T2, N, A.
    // Children and topmost windows go straight to the front.
    if (!w.parent && !(w.exStyle & WS_EX_TOPMOST)) {
      // Non-topmost windows go below every topmost one.
      while (position != siblings->end()) {
        auto found = TheManager().windows.find((uintptr_t)*position);
        if (found == TheManager().windows.end() || !(found->second->exStyle & WS_EX_TOPMOST)) break;
        ++position;
      }
    }
    siblings->insert(position, w.handle);
    return;
  }
  // The window lands directly below the anchor. An anchor that is not a sibling puts it at the
  // very front instead; this path does not sort by WS_EX_TOPMOST.
  auto anchor = std::find(siblings->begin(), siblings->end(), after);
  if (anchor == siblings->end())
    siblings->insert(siblings->begin(), w.handle);
  else
    siblings->insert(anchor + 1, w.handle);
}

namespace {

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(window, message, wParam, lParam);
}

void DestroyTree(HWND window);

}  // namespace

// Recursive because methods that hold it call others that take it again: GetWindow, for one, calls
// FindWindowObject. Messages and enumeration callbacks run with it released, as they may enter
// code that waits for another thread. Keep to that pattern: copy what is needed under the lock,
// let go, then send.
std::recursive_mutex& Lock() {
  static std::recursive_mutex* lock = new std::recursive_mutex;
  return *lock;
}

// The kernel's thread id, asked for once per thread and then kept in thread-local storage, because
// ownership checks compare it often.
DWORD CurrentThreadId() {
  thread_local DWORD id = (DWORD)syscall(SYS_gettid);
  return id;
}

DWORD TickCount() {
  using namespace std::chrono;
  // Milliseconds cut to 32 bits, so the count wraps to 0 after about 49.7 days. Measure spans by
  // unsigned subtraction, which survives the wrap: from 4294967290 to 10 gives 16.
  return (DWORD)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {
// Has a mutex of its own, apart from Lock(). The states are held by pointer, so their addresses
// stay the same while the map grows and when a state moves to the retired list.
struct ThreadTable {
  std::mutex lock;
  std::map<DWORD, std::unique_ptr<ThreadState>> threads;
  std::vector<std::unique_ptr<ThreadState>> retired;
};
ThreadTable& Threads() {
  static ThreadTable* table = new ThreadTable;
  return *table;
}
}  // namespace

ThreadState& CurrentThread() {
  // The pointer is looked up once per thread. Later calls skip the table and its mutex.
  thread_local ThreadState* state = nullptr;
  if (!state) {
    ThreadTable& table = Threads();
    std::lock_guard<std::mutex> guard(table.lock);
    DWORD id = CurrentThreadId();
    std::unique_ptr<ThreadState>& slot = table.threads[id];
    // Thread ids are reused by the system: a new thread starts with an empty
    // queue. The old state stays allocated, since its windows may point at it.
    if (slot) table.retired.push_back(std::move(slot));
    slot = std::make_unique<ThreadState>();
    slot->id = id;
    state = slot.get();
  }
  return *state;
}

// Null for a thread that has never called CurrentThread(). When an id has been reused, this gives
// the state of the newer thread; the older one can be reached only through pointers taken earlier,
// such as a window's thread field.
ThreadState* FindThread(DWORD threadId) {
  ThreadTable& table = Threads();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.threads.find(threadId);
  return found == table.threads.end() ? nullptr : found->second.get();
}

namespace {

// Each thread remembers its last few look-ups: a control's messages look up
// the same window many times in a row, and its notifications its parent in
// between. They hold while no window has left the table; after a removal
// the next look-up forgets them all.
struct Remembered {
  HWND handle = nullptr;
  std::shared_ptr<Window> window;
};
constexpr size_t kRemembered = 4;
// One set per thread, so its entries need no lock. removals is the manager's count at the time the
// entries were valid, and next is the slot to overwrite next, in rotation: a fifth window replaces
// the oldest of the four.
struct RememberedSet {
  uint64_t removals = 0;
  size_t next = 0;
  Remembered entries[kRemembered];
};
thread_local RememberedSet t_remembered;

// The remembered entry of the handle, or null when it is not remembered or may be stale.
const Remembered* FindRemembered(HWND window) {
  RememberedSet& last = t_remembered;
  // This acquire pairs with the release in DestroyTree. Any removal, even of a window that is not
  // remembered here, makes the whole set count as stale, and FindWindowObject then clears it.
  if (last.removals != TheManager().removals.load(std::memory_order_acquire)) return nullptr;
  for (const Remembered& entry : last.entries) {
    // Empty entries hold a null handle, so a null window would match one of them. The callers turn
    // null away before they come here.
    if (entry.handle == window) return &entry;
  }
  return nullptr;
}

}  // namespace

// Returns a share that keeps the Window object alive after it has left the table, which is what
// code that sends messages needs. Null for a null or unknown handle.
std::shared_ptr<Window> FindWindowObject(HWND window) {
  if (!window) return nullptr;
  if (const Remembered* entry = FindRemembered(window)) return entry->window;
  RememberedSet& last = t_remembered;
  Manager& manager = TheManager();
  std::shared_ptr<Window> found;
  uint64_t removals = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    auto entry = manager.windows.find((uintptr_t)window);
    if (entry != manager.windows.end()) found = entry->second;
    // Read under the same lock as the table, so the count matches what the look-up saw. Read
    // later, it could already include a removal of the window just found, and the stale entry
    // would pass for a current one.
    removals = manager.removals.load(std::memory_order_relaxed);
  }
  // Windows remembered before are let go outside the lock, after the new one is in place.
  std::shared_ptr<Window> previous[kRemembered];
  if (last.removals != removals) {
    for (size_t i = 0; i < kRemembered; ++i) {
      previous[i] = std::move(last.entries[i].window);
      last.entries[i].handle = nullptr;
    }
    last.removals = removals;
    last.next = 0;
  }
  // Only hits are remembered. An unknown handle goes to the table again on each call.
  if (found) {
    Remembered& slot = last.entries[last.next];
    last.next = (last.next + 1) % kRemembered;
    previous[0] = std::move(slot.window);
    slot.handle = window;
    slot.window = found;
  }
  return found;
}

// Spares the reference count for short reads. The bare pointer is kept valid by the table or by
// this thread's remembered entry, and sending a message can end both. Whoever uses the window
// after a message must take a share with FindWindowObject first.
Window* PeekWindowObject(HWND window) {
  if (!window) return nullptr;
  if (const Remembered* entry = FindRemembered(window)) return entry->window.get();
  // The look-up remembers the window, so the thread keeps a share of it.
  return FindWindowObject(window).get();
}

// For callers that may touch only windows of the calling thread: a window of another thread gives
// null, just like an unknown handle.
std::shared_ptr<Window> FindOwnWindow(HWND window) {
  std::shared_ptr<Window> found = FindWindowObject(window);
  if (!found || found->threadId != CurrentThreadId()) return nullptr;
  return found;
}

// Null both for an unknown window and for one that is not a dialog. The window owns the result, so
// the lifetime rule of PeekWindowObject applies.
DialogInfo* DialogOf(HWND window) {
  Window* found = PeekWindowObject(window);
  return found ? found->dialog.get() : nullptr;
}

// Runs on the thread that made the change. It must be called without Lock() held, since the
// observer's code runs inside it.
void Notify(HWND window, Win32WindowChange change) {
  // Every change of every control comes here: the observer is read without the lock.
  Win32WindowObserver* observer =
      std::atomic_ref<Win32WindowObserver*>(TheManager().observer).load(std::memory_order_acquire);
  if (observer) observer->OnWindowChanged(window, change);
  if (change == Win32WindowChange::Created || change == Win32WindowChange::Destroyed ||
      change == Win32WindowChange::Text) {
    bool isTopLevel = false;
    {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      const std::vector<HWND>& list = TheManager().topLevel;
      // On destruction this relies on DestroyTree notifying before it unlinks: the window is still
      // in the list, is recognised as top-level, and its handle is passed on as the one that is
      // leaving.
      isTopLevel = std::find(list.begin(), list.end(), window) != list.end();
    }
    if (isTopLevel) Win32RepublishTopLevelWindows(change == Win32WindowChange::Destroyed ? window : nullptr);
  }
}

// False while no observer is set, whatever thread id was stored.
bool IsPresenterThread() {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return TheManager().observer && TheManager().observerThread == CurrentThreadId();
}

void RegisterSystemClass(LPCSTR name, WNDPROC procedure, UINT style, int windowExtraBytes, HCURSOR cursor,
                         HBRUSH background) {
  auto c = std::make_shared<WindowClass>();
  c->name = name;
  c->procedure = procedure;
  c->style = style | CS_GLOBALCLASS;
  c->windowExtraBytes = windowExtraBytes;
  c->cursor = cursor;
  c->background = background;
  c->isSystem = true;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // System and application classes draw their atoms from the same counter, which is why
  // ClassNameOf can search one list without knowing the kind.
  c->atom = TheManager().nextAtom++;
  TheManager().classes.push_back(std::move(c));
}

namespace {
LRESULT CALLBACK MdiClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

void RegisterBuiltInClasses() {
  RegisterSystemClass("MDICLIENT", MdiClientProc, 0, 0, nullptr, (HBRUSH)(COLOR_APPWORKSPACE + 1));
  RegisterSystemClass("Message", PlainWindowProc, 0, 0, nullptr, nullptr);
  RegisterDialogClasses();
  RegisterControlClasses();
  RegisterCommonControlClasses();
}

// Returns the number of characters copied, without the terminator, and terminates the buffer
// whenever it has room for at least one byte. Example: "Hello" into a buffer of 4 stores "Hel" and
// returns 3. A null buffer or a size of 0 or less returns 0 and writes nothing.
int CopyText(const std::string& text, LPSTR buffer, int bufferSize) {
  if (!buffer || bufferSize <= 0) return 0;
  int length = (int)std::min<size_t>(text.size(), (size_t)bufferSize - 1);
  memcpy(buffer, text.data(), (size_t)length);
  buffer[length] = 0;
  return length;
}

// The sizes are compared first, so a mere prefix such as "Edit" against "EditBox" is not taken for
// equal.
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

bool StartsWithIgnoreCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// Sends the control's id in the low word and the code in the high word: id 7 with code 1 arrives
// as 0x00010007. The parent's answer is returned, or 0 without a parent.
LRESULT NotifyParentCommand(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return 0;
  return SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetWindowLongPtrA(control, GWLP_ID), code), (LPARAM)control);
}

// The caller owns the header, usually the first member of a larger structure that the parent reads
// through the same pointer. The call is synchronous, so it may live on the stack.
LRESULT NotifyParent(HWND control, NMHDR* header, UINT code) {
  // The parent and the id as GetParent and GetWindowLongPtrA(GWLP_ID) give them, in one look-up.
  HWND parent = nullptr;
  UINT_PTR id = 0;
  if (Window* w = PeekWindowObject(control)) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    parent = (w->style & WS_CHILD) ? w->parent : ((w->style & WS_POPUP) ? w->owner : nullptr);
    id = (w->style & WS_CHILD) ? (UINT_PTR)w->id : (UINT_PTR)w->menu;
  } else {
    SetLastError(1400);
  }
  // Filled in before the parent is checked, so the caller finds a complete header even when there
  // is no one to notify. From here on the window is not touched again, because the parent's
  // handler may destroy it.
  header->hwndFrom = control;
  header->idFrom = id;
  header->code = code;
  if (!parent) return 0;
  return SendMessageA(parent, WM_NOTIFY, header->idFrom, (LPARAM)header);
}

namespace {

// Destroys a window and its children in a fixed order: WM_DESTROY to the parent before its
// children, WM_NCDESTROY to the children before the parent. It clears the timers, the queue and
// the focus of the calling thread, so it must run on the thread that owns the window.
void DestroyTree(HWND window) {
  // The share keeps the object alive to the last line, long after the table has dropped it.
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) return;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // The flag is tested and set under one lock. A handler that destroys the same window again
    // during WM_DESTROY ends here and does not start a second round.
    if (w->isDestroying) return;
    w->isDestroying = true;
  }
  ThreadState& thread = CurrentThread();
  Send(window, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // Copied, because each child takes itself out of w->children while the loop runs.
    children = w->children;
  }
  for (HWND child : children) DestroyTree(child);
  {
    // The thread's own mutex guards its timers and posted messages. It is taken without Lock()
    // held, so the two cannot block each other here.
    std::lock_guard<std::mutex> guard(thread.lock);
    thread.timers.erase(std::remove_if(thread.timers.begin(), thread.timers.end(),
                                       [&](const Timer& t) { return t.window == window; }),
                        thread.timers.end());
    // Messages still posted to the window go with it, so that a later loop
    // never retrieves one addressed to a handle that is gone.
    thread.posted.erase(std::remove_if(thread.posted.begin(), thread.posted.end(),
                                       [&](const MSG& m) { return m.hwnd == window; }),
                        thread.posted.end());
  }
  if (thread.focus == window) thread.focus = nullptr;
  if (thread.capture == window) thread.capture = nullptr;
  if (thread.active == window) thread.active = nullptr;
  // The window is still in the table and in its list at this point, so the observer and the
  // handler of WM_NCDESTROY can look it up. It disappears only after both have run.
  Notify(window, Win32WindowChange::Destroyed);
  Send(window, WM_NCDESTROY, 0, 0);
  HMENU menu = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Unlink(*w);
    // The menu is taken out under the lock but destroyed after it. Clearing the field makes sure
    // that no later reader of the object finds a handle that has been destroyed.
    if (!(w->style & WS_CHILD)) menu = w->menu;
    w->menu = nullptr;
    TheManager().windows.erase((uintptr_t)window);
    // Raised while the lock is still held, together with the erase. FindWindowObject reads the
    // table and the counter under the same lock, so it never pairs an old table with a new count.
    TheManager().removals.fetch_add(1, std::memory_order_release);
  }
  if (menu) DestroyWindowMenu(menu);
  ForgetScrollBars(window);
  w->control.reset();
}

// The top-level window to activate after a window goes away: its owner when
// visible and enabled, else the topmost visible window of the thread.
HWND NextToActivate(HWND leaving, HWND owner) {
  if (owner && IsWindowVisible(owner) && IsWindowEnabled(owner)) return owner;
  std::vector<HWND> order;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // A copy, since the checks below look windows up one by one. The list runs from top to bottom,
    // so the first match is the topmost one.
    order = TheManager().topLevel;
  }
  DWORD thread = CurrentThreadId();
  for (HWND h : order) {
    if (h == leaving) continue;
    std::shared_ptr<Window> w = FindWindowObject(h);
    if (w && w->threadId == thread && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !w->isDestroying &&
        !w->isMessageOnly)
      return h;
  }
  return nullptr;
}

}  // namespace

}  // namespace Win32Internal

using namespace Win32Internal;

// ---- Classes ----------------------------------------------------------------

static ATOM RegisterClassInternal(const WNDCLASSEXA& wc) {
  EnsureBuiltIns();
  // Negative extra sizes must be refused here: they are later converted to size_t for the byte
  // areas, where -1 would become an enormous length.
  if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name = ClassNameOf(wc.lpszClassName);
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // Only application classes count as duplicates. A program may therefore register the name of a
  // system class, and FindClass will then prefer the program's own.
  for (auto& c : TheManager().classes)
    if (!c->isSystem && EqualsIgnoreCase(c->name, name)) {
      SetLastError(1410);  // ERROR_CLASS_ALREADY_EXISTS
      return 0;
    }
  auto c = std::make_shared<WindowClass>();
  c->name = name;
  c->style = wc.style;
  c->procedure = wc.lpfnWndProc;
  c->classExtraBytes = wc.cbClsExtra;
  c->windowExtraBytes = wc.cbWndExtra;
  c->classExtra.assign((size_t)wc.cbClsExtra, 0);
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->smallIcon = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  // A class menu is given either as a number or as a name, and just one of the two fields is set.
  // Readers test menuName first and fall back to menuId, which stays unset without a menu.
  if (wc.lpszMenuName) {
    if (IS_INTRESOURCE(wc.lpszMenuName))
      c->menuId = (ULONG_PTR)wc.lpszMenuName;
    else
      c->menuName = wc.lpszMenuName;
  }
  c->atom = TheManager().nextAtom++;
  TheManager().classes.push_back(c);
  return c->atom;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) return 0;
  // The fields follow the order of WNDCLASSEXA: the size goes in front and the small icon, which
  // the older structure does not have, is null at the end.
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,         wc->lpfnWndProc,   wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance,     wc->hIcon,         wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName,  wc->lpszClassName, nullptr};
  return RegisterClassInternal(ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  // The size must match exactly, since the structure is read whole; a caller that forgets to set
  // cbSize is refused.
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return RegisterClassInternal(*wc);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  std::string name = ClassNameOf(className);
  std::lock_guard<std::recursive_mutex> guard(Lock());
  auto& classes = TheManager().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if ((*it)->isSystem || !EqualsIgnoreCase((*it)->name, name)) continue;
    // Windows are matched by the class record itself, not by name, so windows of a system class
    // with the same name do not stand in the way.
    for (auto& entry : TheManager().windows)
      if (entry.second->windowClass == *it) {
        SetLastError(1412);  // ERROR_CLASS_HAS_WINDOWS
        return FALSE;
      }
    // The erase invalidates the iterator, so the method must return at once and not continue the
    // loop.
    classes.erase(it);
    return TRUE;
  }
  SetLastError(1411);  // ERROR_CLASS_DOES_NOT_EXIST
  return FALSE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* out) {
  EnsureBuiltIns();
  std::shared_ptr<WindowClass> c = FindClass(ClassNameOf(className));
  if (!c || !out) {
    SetLastError(1411);
    return FALSE;
  }
  out->cbSize = sizeof(WNDCLASSEXA);
  out->style = c->style;
  out->lpfnWndProc = c->procedure;
  out->cbClsExtra = c->classExtraBytes;
  out->cbWndExtra = c->windowExtraBytes;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  // The name pointers lead into the class record's own strings and are not copies for the caller.
  // They last only as long as that record and must not be freed.
  out->lpszMenuName = c->menuName.empty() ? (LPCSTR)c->menuId : c->menuName.c_str();
  out->lpszClassName = c->name.c_str();
  out->hIconSm = c->smallIcon;
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* out) {
  WNDCLASSEXA ex;
  if (!out || !GetClassInfoExA(instance, className, &ex)) return FALSE;
  *out = WNDCLASSA{ex.style,    ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                   ex.hIcon,    ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return TRUE;
}

int GetClassNameA(HWND window, LPSTR buffer, int bufferSize) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) {
    SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE
    return 0;
  }
  return CopyText(w->windowClass->name, buffer, bufferSize);
}

ULONG_PTR GetClassLongPtrA(HWND window, int index) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) return 0;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  WindowClass& c = *w->windowClass;
  switch (index) {
    case GCL_HICON: return (ULONG_PTR)c.icon;
    case GCL_HICONSM: return (ULONG_PTR)c.smallIcon;
    case GCL_HCURSOR: return (ULONG_PTR)c.cursor;
    case GCL_HBRBACKGROUND: return (ULONG_PTR)c.background;
    case GCL_WNDPROC: return (ULONG_PTR)c.procedure;
    case GCL_STYLE: return c.style;
    case GCL_CBWNDEXTRA: return (ULONG_PTR)c.windowExtraBytes;
    case GCL_CBCLSEXTRA: return (ULONG_PTR)c.classExtraBytes;
    case GCL_HMODULE: return (ULONG_PTR)c.instance;
    case GCW_ATOM: return c.atom;
    case GCL_MENUNAME: return c.menuName.empty() ? c.menuId : (ULONG_PTR)c.menuName.c_str();
    default:
      // An index from 0 up is a byte offset into the class's extra area, and the whole value must
      // fit. With 8-byte pointers and 16 extra bytes, offset 8 is accepted and 12 is refused.
      // memcpy is used because the offset need not be aligned.
      if (index >= 0 && (size_t)index + sizeof(ULONG_PTR) <= c.classExtra.size()) {
        ULONG_PTR value;
        memcpy(&value, c.classExtra.data() + index, sizeof value);
        return value;
      }
      SetLastError(1413);  // ERROR_INVALID_INDEX
      return 0;
  }
}

ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) return 0;
  // Reads the old value first through the getter. 0 can be a real old value as well as a failure,
  // so callers have to look at the last error to tell them apart.
  ULONG_PTR old = GetClassLongPtrA(window, index);
  std::lock_guard<std::recursive_mutex> guard(Lock());
  WindowClass& c = *w->windowClass;
  switch (index) {
    case GCL_HICON: c.icon = (HICON)value; break;
    case GCL_HICONSM: c.smallIcon = (HICON)value; break;
    case GCL_HCURSOR: c.cursor = (HCURSOR)value; break;
    case GCL_HBRBACKGROUND: c.background = (HBRUSH)value; break;
    // Affects only windows created later: CreateWindowExA copies the procedure into each window.
    // SetWindowLongPtrA changes that of an existing one.
    case GCL_WNDPROC: c.procedure = (WNDPROC)value; break;
    case GCL_STYLE: c.style = (UINT)value; break;
    default:
      if (index >= 0 && (size_t)index + sizeof(ULONG_PTR) <= c.classExtra.size()) {
        memcpy(c.classExtra.data() + index, &value, sizeof value);
        break;
      }
      SetLastError(1413);
      return 0;
  }
  return old;
}

DWORD GetClassLongA(HWND window, int index) { return (DWORD)GetClassLongPtrA(window, index); }
DWORD SetClassLongA(HWND window, int index, LONG value) { return (DWORD)SetClassLongPtrA(window, index, value); }

// ---- Creation and destruction ---------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  EnsureBuiltIns();
  std::shared_ptr<WindowClass> windowClass = FindClass(ClassNameOf(className));
  if (!windowClass) {
    SetLastError(1407);  // ERROR_CANNOT_FIND_WND_CLASS
    return nullptr;
  }
  // HWND_MESSAGE is a marker and not a window, so it is replaced by null before the handle checks.
  // The window is linked among the top-level ones, and its flag makes the enumerations and
  // searches skip it.
  bool messageOnly = parent == HWND_MESSAGE;
  if (messageOnly) parent = nullptr;
  // A null parent is never found, so this also refuses a child without a parent and a child of
  // HWND_MESSAGE.
  if ((style & WS_CHILD) && !FindWindowObject(parent)) {
    SetLastError(1406);  // ERROR_TLW_WITH_WSCHILD
    return nullptr;
  }
  if (parent && !FindWindowObject(parent)) {
    SetLastError(1400);
    return nullptr;
  }
  ThreadState& thread = CurrentThread();
  auto w = std::make_shared<Window>();
  w->windowClass = windowClass;
  w->thread = &thread;
  w->threadId = thread.id;
  w->procedure = windowClass->procedure;
  // Visibility is held back until the end. ShowWindow then sees a change from hidden to visible
  // and sends the messages that go with it, after WM_CREATE has run.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->instance = instance;
  w->isMessageOnly = messageOnly;
  w->extra.assign((size_t)windowClass->windowExtraBytes, 0);
  // The same argument is a control id for a child and a menu handle for any other window.
  if (style & WS_CHILD) {
    w->parent = parent;
    w->id = (LONG_PTR)menuOrId;
  } else {
    // The owner is always a root window: if a button is passed as parent, the top-level window
    // that contains it becomes the owner.
    w->owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    w->menu = menuOrId;
    if (!w->menu && !(style & WS_CHILD) && (!windowClass->menuName.empty() || windowClass->menuId))
      w->menu = LoadMenuA(windowClass->instance,
                          windowClass->menuName.empty() ? (LPCSTR)windowClass->menuId : windowClass->menuName.c_str());
  }
  // Default placement: top-level windows cascade in the work area.
  if (x == CW_USEDEFAULT) {
    if (style & WS_CHILD) {
      x = 0;
      y = 0;
    } else {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      Manager& m = TheManager();
      x = m.work.left + m.nextDefaultPosition.x;
      y = m.work.top + m.nextDefaultPosition.y;
      m.nextDefaultPosition.x = (m.nextDefaultPosition.x + 26) % 260;
      m.nextDefaultPosition.y = (m.nextDefaultPosition.y + 26) % 260;
    }
  }
  // A default width decides for the height too. Three quarters of the work area means 1440 for a
  // width of 1920; a child gets an empty size instead.
  if (width == CW_USEDEFAULT) {
    if (style & WS_CHILD) {
      width = 0;
      height = 0;
    } else {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      width = (TheManager().work.right - TheManager().work.left) * 3 / 4;
      height = (TheManager().work.bottom - TheManager().work.top) * 3 / 4;
    }
  }
  // Negative sizes become 0, so the rectangle never has its right edge left of its left edge.
  w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  w->normalRect = w->rect;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Manager& m = TheManager();
    w->handle = (HWND)m.nextHandle;
    m.nextHandle += 4;
    m.windows[(uintptr_t)w->handle] = w;
    // Children join at the bottom (creation order is tab order), top-level windows at the top.
    LinkWindow(*w, (style & WS_CHILD) ? HWND_BOTTOM : HWND_TOP);
  }
  HWND handle = w->handle;

  CREATESTRUCTA create{param, instance, menuOrId, parent, height, width, y, x, (LONG)style,
                       windowName, className, exStyle};
  CBT_CREATEWNDA cbt{&create, HWND_TOP};
  // A handler may already have destroyed the window, so it is looked up again. DestroyTree is
  // called directly: the hook that can veto a DestroyWindow has no say over a failed creation.
  auto fail = [&]() -> HWND {
    std::shared_ptr<Window> still = FindWindowObject(handle);
    if (still) {
      DestroyTree(handle);
    }
    return nullptr;
  };
  if (CallHooks(WH_CBT, HCBT_CREATEWND, (WPARAM)handle, (LPARAM)&cbt)) return fail();
  if (!(style & WS_CHILD)) {
    MINMAXINFO info{};
    Send(handle, WM_GETMINMAXINFO, 0, (LPARAM)&info);
  }
  // A zero answer refuses the window. DefWindowProcA stores the title during this message, so a
  // procedure that does not pass it on has to set its text itself.
  if (!Send(handle, WM_NCCREATE, 0, (LPARAM)&create)) return fail();
  RECT calc = w->rect;
  Send(handle, WM_NCCALCSIZE, FALSE, (LPARAM)&calc);
  // Only -1 cancels here; 0 and other values mean success, unlike the answer to WM_NCCREATE above.
  if (Send(handle, WM_CREATE, 0, (LPARAM)&create) == -1) return fail();
  // WM_CREATE may destroy the window and still report success. The test is repeated after the next
  // group of messages for the same reason, so that a dead handle is not returned as a new window.
  if (!IsWindow(handle)) return nullptr;
  Notify(handle, Win32WindowChange::Created);
  RECT client;
  GetClientRect(handle, &client);
  Send(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  Send(handle, WM_MOVE, 0, MAKELPARAM(x, y));
  if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY))
    Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, (WORD)(ULONG_PTR)menuOrId), (LPARAM)handle);
  if (!IsWindow(handle)) return nullptr;
  // Maximised comes before minimised when both bits are set, and either one shows the window even
  // without WS_VISIBLE.
  if (style & WS_MAXIMIZE)
    ShowWindow(handle, SW_SHOWMAXIMIZED);
  else if (style & WS_MINIMIZE)
    ShowWindow(handle, SW_SHOWMINIMIZED);
  else if (style & WS_VISIBLE)
    ShowWindow(handle, SW_SHOW);
  return handle;
}

BOOL DestroyWindow(HWND window) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) {
    SetLastError(1400);
    return FALSE;
  }
  // Only the owning thread may destroy a window, as DestroyTree cleans up the state of the thread
  // it runs on.
  if (w->threadId != CurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Reached when a handler calls DestroyWindow for a window already on its way out. It reports
  // success, since the outer call finishes the job.
  if (w->isDestroying) return TRUE;
  // A nonzero answer from the hook vetoes the destruction, and nothing has been changed up to
  // here.
  if (CallHooks(WH_CBT, HCBT_DESTROYWND, (WPARAM)window, 0)) return FALSE;
  // Owned windows go first.
  std::vector<HWND> owned;
  {
    // The handles are collected first, because each DestroyWindow below changes the top-level list
    // and sends messages, which must not happen under the lock.
    std::lock_guard<std::recursive_mutex> guard(Lock());
    for (HWND h : TheManager().topLevel) {
      auto found = TheManager().windows.find((uintptr_t)h);
      if (found != TheManager().windows.end() && found->second->owner == window) owned.push_back(h);
    }
  }
  for (HWND h : owned) DestroyWindow(h);
  // Destroying the owned windows ran their handlers, and one of them may have destroyed this
  // window too. It is gone as asked, so the answer is TRUE.
  if (!IsWindow(window)) return TRUE;
  ThreadState& thread = CurrentThread();
  bool wasVisible = (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0;
  if (wasVisible)
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (thread.active == window) SetActiveWindow(NextToActivate(window, w->owner));
  // The focus leaves the dying tree for the parent (or nobody).
  if (thread.focus && (thread.focus == window || IsChild(window, thread.focus))) {
    HWND parent = w->parent;
    // Cleared before the parent is asked to take the focus, so that no focus handle into the dying
    // tree remains when there is no parent.
    thread.focus = nullptr;
    if (parent) SetFocus(parent);
  }
  if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && w->parent)
    Send(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, (WORD)w->id), (LPARAM)window);
  if (!IsWindow(window)) return TRUE;
  DestroyTree(window);
  return TRUE;
}

BOOL IsWindow(HWND window) { return PeekWindowObject(window) != nullptr; }

// A window is not its own child, and the climb stops at the first window without WS_CHILD, so
// ownership does not count. The lock is held for the whole climb, which keeps the chain from
// changing between two steps.
BOOL IsChild(HWND parent, HWND window) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  std::shared_ptr<Window> w = FindWindowObject(window);
  while (w && (w->style & WS_CHILD) && w->parent) {
    if (w->parent == parent) return TRUE;
    w = FindWindowObject(w->parent);
  }
  return FALSE;
}

// ---- Default procedures -----------------------------------------------------------

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!procedure) return 0;
  return procedure(window, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* create = (CREATESTRUCTA*)lParam;
      // A title may also be a resource number in place of a pointer; it is left out, as it cannot
      // be read as a string.
      if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName)) {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        w->text = create->lpszName;
      }
      return TRUE;
    }
    case WM_SETTEXT: {
      {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        w->text = lParam ? (const char*)lParam : "";
      }
      // The lock is released first, because the observer runs inside Notify and may read the new
      // text.
      Notify(window, Win32WindowChange::Text);
      return TRUE;
    }
    case WM_GETTEXT: {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      // wParam is the size of the buffer with the terminator, as CopyText expects, while
      // WM_GETTEXTLENGTH counts without it. A caller must add one to the length it gets.
      return CopyText(w->text, (LPSTR)lParam, (int)wParam);
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      return (LRESULT)w->text.size();
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SETFONT: {
      {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        w->font = (HFONT)wParam;
      }
      if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT: {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      return (LRESULT)w->font;
    }
    case WM_SETICON: {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
      HICON old = slot;
      slot = (HICON)lParam;
      // The previous icon is handed back, and nothing here frees it; that stays with the code that
      // set it.
      return (LRESULT)old;
    }
    case WM_GETICON: {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      return (LRESULT)(wParam == ICON_BIG ? w->bigIcon : w->smallIcon);
    }
    case WM_PAINT: {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      // Nothing is drawn; the window only counts as painted. A procedure that handles WM_PAINT
      // itself must clear the flag too, for example through ValidateRect, or the next UpdateWindow
      // sends the message again.
      w->needsPaint = false;
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_NCACTIVATE:
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(window);
      return 0;
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_NOTIFYFORMAT:
      return 1;  // NFR_ANSI
    // WM_MOVE and WM_SIZE come out of this message. A procedure that handles it and does not pass
    // it on gets neither of them from here. The flags say what stayed the same, so a pure change
    // of order sends nothing.
    case WM_WINDOWPOSCHANGED: {
      auto* pos = (WINDOWPOS*)lParam;
      if (pos && !(pos->flags & SWP_NOMOVE)) Send(window, WM_MOVE, 0, MAKELPARAM(pos->x, pos->y));
      if (pos && !(pos->flags & SWP_NOSIZE)) {
        RECT client;
        GetClientRect(window, &client);
        WPARAM kind = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                                                                                             : SIZE_RESTORED;
        Send(window, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
      }
      return 0;
    }
    case WM_NCHITTEST: {
      // The point arrives in screen coordinates. Outside the window gives HTNOWHERE, inside the
      // client area HTCLIENT, and everything between, borders and menu bar included, HTCAPTION. It
      // is converted to client coordinates only after the first test.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT r;
      GetWindowRect(window, &r);
      if (!PtInRect(&r, p)) return HTNOWHERE;
      ScreenToClient(window, &p);
      GetClientRect(window, &r);
      return PtInRect(&r, p) ? HTCLIENT : HTCAPTION;
    }
    case WM_SYSCOMMAND:
      // The low four bits of the command are reserved for the system, so they are masked off
      // before comparing: 0xF063 counts as 0xF060, which is SC_CLOSE.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: Send(window, WM_CLOSE, 0, 0); break;
        case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_CONTEXTMENU:
      if ((w->style & WS_CHILD) && w->parent) return Send(w->parent, message, wParam, lParam);
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
      return (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return (LRESULT)GetSysColorBrush(COLOR_WINDOW);
    case WM_MOUSEWHEEL:
      // Each parent whose procedure also ends here passes the message on, so it climbs until one
      // handles it or a window without WS_CHILD is reached. WM_CONTEXTMENU travels the same way.
      if ((w->style & WS_CHILD) && w->parent) return Send(w->parent, message, wParam, lParam);
      return 0;
    default:
      return 0;
  }
}

LRESULT DefFrameProcA(HWND frame, HWND mdiClient, UINT message, WPARAM wParam, LPARAM lParam) {
  // The MDI client fills the frame's client area at each change of size. A frame that places its
  // client itself, say beside a toolbar, must not pass WM_SIZE on to this procedure.
  if (message == WM_SIZE && mdiClient) {
    RECT client;
    GetClientRect(frame, &client);
    MoveWindow(mdiClient, 0, 0, client.right, client.bottom, TRUE);
  }
  return DefWindowProcA(frame, message, wParam, lParam);
}

LRESULT DefMDIChildProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND client = GetParent(window);
  switch (message) {
    // Closing goes through the MDI client, which picks the next active child before it destroys
    // this one. The default handling would destroy the window directly, so it is skipped unless
    // there is no client.
    case WM_CLOSE:
      if (client) {
        SendMessageA(client, WM_MDIDESTROY, (WPARAM)window, 0);
        return 0;
      }
      break;
    case WM_MOUSEACTIVATE:
    case WM_CHILDACTIVATE:
      if (client) SendMessageA(client, WM_MDIACTIVATE, (WPARAM)window, 0);
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

namespace Win32Internal {
namespace {
// The MDI client: its children are the MDI windows, the active one on top.
class MdiClientState : public ControlState {
 public:
  UINT m_firstChild = 0;
  HWND m_active = nullptr;
};

void ActivateMdiChild(HWND client, MdiClientState& state, HWND child) {
  // Does nothing when the child is already active or is not a direct child of this client. A null
  // child is allowed and just deactivates the old one.
  if (child == state.m_active || (child && GetParent(child) != client)) return;
  HWND old = state.m_active;
  // Set before any message goes out: if a handler asks for the same child again, the test above
  // ends the call and there is no endless recursion.
  state.m_active = child;
  // Both windows get the same pair, the one losing activation in wParam and the one gaining it in
  // lParam, and tell their role by comparing these with their own handle. The old one may have
  // been destroyed, hence the check.
  if (old && IsWindow(old)) SendMessageA(old, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
  if (child) {
    BringWindowToTop(child);
    SendMessageA(child, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
  }
}

LRESULT CALLBACK MdiClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The state is attached here and the message then goes on to the default procedure, which stores
  // the title. Without creation parameters the child ids start at 0.
  if (message == WM_NCCREATE) {
    MdiClientState* created = AttachControl<MdiClientState>(window);
    auto* create = (CREATESTRUCTA*)lParam;
    if (created && create->lpCreateParams)
      created->m_firstChild = ((CLIENTCREATESTRUCT*)create->lpCreateParams)->idFirstChild;
  }
  MdiClientState* state = ControlOf<MdiClientState>(window);
  // WM_GETMINMAXINFO is sent before WM_NCCREATE, so there are messages that arrive before the
  // state exists.
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_MDICREATE: {
      auto* mdi = (MDICREATESTRUCTA*)lParam;
      if (!mdi) return 0;
      // Looks for the first free id from the starting one: with 100 and 101 in use, the new child
      // gets 102. Ids of closed children are used again.
      UINT id = state->m_firstChild;
      while (GetDlgItem(window, (int)id)) ++id;
      HWND child = CreateWindowExA(WS_EX_MDICHILD, mdi->szClass, mdi->szTitle,
                                   mdi->style | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU |
                                       WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                                   mdi->x, mdi->y, mdi->cx, mdi->cy, window, (HMENU)(UINT_PTR)id,
                                   (HINSTANCE)mdi->hOwner, mdi);
      if (!child) return 0;
      ShowWindow(child, SW_SHOW);
      ActivateMdiChild(window, *state, child);
      return (LRESULT)child;
    }
    case WM_MDIGETACTIVE: {
      // The remembered child may have been destroyed since, so it is checked before its handle is
      // given out.
      if (state->m_active && !IsWindow(state->m_active)) state->m_active = nullptr;
      if (lParam) *(BOOL*)lParam = state->m_active ? IsZoomed(state->m_active) : FALSE;
      return (LRESULT)state->m_active;
    }
    case WM_MDIACTIVATE:
      ActivateMdiChild(window, *state, (HWND)wParam);
      return 0;
    case WM_MDINEXT: {
      HWND from = wParam ? (HWND)wParam : state->m_active;
      HWND next = from ? GetWindow(from, lParam ? GW_HWNDPREV : GW_HWNDNEXT) : nullptr;
      if (!next) next = GetWindow(window, lParam ? GW_HWNDLAST : GW_CHILD);
      if (next && next != state->m_active) ActivateMdiChild(window, *state, next);
      return 0;
    }
    case WM_MDIMAXIMIZE:
      ShowWindow((HWND)wParam, SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      ShowWindow((HWND)wParam, SW_RESTORE);
      return 0;
    case WM_MDIDESTROY: {
      HWND child = (HWND)wParam;
      if (child == state->m_active) {
        // The neighbour is looked up while the child is still linked; after DestroyWindow there
        // would be no place to start from.
        HWND next = GetWindow(child, GW_HWNDNEXT);
        // Cleared first, so that ActivateMdiChild sends no deactivation to the child that is about
        // to go.
        state->m_active = nullptr;
        if (next) ActivateMdiChild(window, *state, next);
      }
      DestroyWindow(child);
      return 0;
    }
    case WM_PARENTNOTIFY:
      // Covers children destroyed directly and not through WM_MDIDESTROY: DestroyWindow sends this
      // notice to the parent. No other child is activated in that case.
      if (LOWORD(wParam) == WM_DESTROY && (HWND)lParam == state->m_active) state->m_active = nullptr;
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
}  // namespace
}  // namespace Win32Internal

// ---- Visibility, state, text ---------------------------------------------------

BOOL AnimateWindow(HWND window, DWORD, DWORD flags) {
  if (!IsWindow(window)) return FALSE;
  const bool hide = (flags & AW_HIDE) != 0;
  // Fails when there is nothing to change: showing a visible window or hiding a hidden one.
  // Otherwise the change happens at once, since the duration is not used.
  if (bool(IsWindowVisible(window)) != hide) return FALSE;
  ShowWindow(window, hide ? SW_HIDE : ((flags & AW_ACTIVATE) != 0 ? SW_SHOW : SW_SHOWNA));
  return TRUE;
}

// Returns whether the window was visible before, not whether the call succeeded. The style is read
// once at the start, and the later decisions go by that copy even when handlers change the window.
BOOL ShowWindow(HWND window, int command) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) return FALSE;
  DWORD style;
  bool topLevel;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    style = w->style;
    topLevel = !(w->style & WS_CHILD);
  }
  bool wasVisible = (style & WS_VISIBLE) != 0;
  bool show = command != SW_HIDE;
  bool activate = topLevel && (command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED ||
                               command == SW_RESTORE || command == SW_SHOWDEFAULT);
  // Minimise, maximise and restore change the rectangle.
  auto placeTo = [&](DWORD addState, const RECT* rect) {
    {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      // The normal rectangle is saved only from the normal state. A maximised window that is then
      // minimised keeps the size it had before both, so restoring does not bring back the size of
      // the work area.
      if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->normalRect = w->rect;
      // The state bits are set before the move, because DefWindowProcA reads them to choose
      // between SIZE_MAXIMIZED, SIZE_MINIMIZED and SIZE_RESTORED.
      w->style = (w->style & ~(WS_MAXIMIZE | WS_MINIMIZE)) | addState;
    }
    SetWindowPos(window, nullptr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  };
  switch (command) {
    case SW_SHOWMAXIMIZED: {
      RECT area;
      // A top-level window fills the work area, a child the client area of its parent.
      if (topLevel) {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        area = TheManager().work;
      } else {
        GetClientRect(GetParent(window), &area);
      }
      if (!(style & WS_MAXIMIZE)) placeTo(WS_MAXIMIZE, &area);
      break;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      if (!(style & WS_MINIMIZE)) {
        // A minimised window keeps its corner and shrinks to 160 by 28: at (50, 60) it covers (50,
        // 60) to (210, 88).
        RECT r{w->rect.left, w->rect.top, w->rect.left + 160, w->rect.top + 28};
        placeTo(WS_MINIMIZE, &r);
      }
      activate = false;
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      if (style & (WS_MAXIMIZE | WS_MINIMIZE)) {
        RECT normal;
        {
          std::lock_guard<std::recursive_mutex> guard(Lock());
          normal = w->normalRect;
          w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
        }
        SetWindowPos(window, nullptr, normal.left, normal.top, normal.right - normal.left,
                     normal.bottom - normal.top, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      break;
    default:
      break;
  }
  if (show != wasVisible) {
    // Sent before the style changes, so a handler still finds the old visibility. It may also
    // destroy the window, hence the check that follows.
    SendMessageA(window, WM_SHOWWINDOW, show, 0);
    if (!IsWindow(window)) return wasVisible;
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                     SWP_NOACTIVATE);
  }
  if (!show) {
    ThreadState& thread = CurrentThread();
    // A hidden window must not stay active, so activation moves on. For a child, the focus inside
    // it goes to the parent.
    if (thread.active == window) SetActiveWindow(NextToActivate(window, w->owner));
    if (thread.focus && (thread.focus == window || IsChild(window, thread.focus)) && !topLevel)
      SetFocus(GetParent(window));
  } else if (activate && w->threadId == CurrentThreadId() && !w->isMessageOnly) {
    SetActiveWindow(window);
  }
  return wasVisible;
}

BOOL UpdateWindow(HWND window) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) return FALSE;
  bool paint;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    paint = w->needsPaint;
  }
  // Sends WM_PAINT straight to the procedure and does not wait for the message loop. A window with
  // nothing to paint gets no message.
  if (paint) SendMessageA(window, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  // A null window is accepted and does nothing, while a handle that is not in the table fails.
  if (!w) return window == nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // The rectangle and the erase flag are not used: the whole window is marked, so repeated calls
    // before the next paint merge into one.
    w->needsPaint = true;
  }
  {
    // Wakes the thread that owns the window, which need not be the caller, in case it is waiting
    // for messages. The pointer holds even after that thread has ended, because thread states are
    // retired and not freed.
    std::lock_guard<std::mutex> guard(w->thread->lock);
    w->thread->wake.notify_all();
  }
  Notify(window, Win32WindowChange::Invalidated);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  w->needsPaint = false;
  return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, void*, UINT flags) {
  // Validation wins over the other flags and touches only this window, not its children.
  if (flags & RDW_VALIDATE) return ValidateRect(window, rect);
  if (flags & (RDW_INVALIDATE | RDW_INTERNALPAINT)) InvalidateRect(window, rect, (flags & RDW_ERASE) != 0);
  if (flags & RDW_ALLCHILDREN) {
    // The flags are passed on unchanged, RDW_ALLCHILDREN among them, so the call reaches the whole
    // subtree.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      RedrawWindow(child, nullptr, nullptr, flags);
  }
  if (flags & RDW_UPDATENOW) UpdateWindow(window);
  return TRUE;
}

BOOL IsWindowVisible(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) return FALSE;
  // A window counts as visible only if each parent up to its top-level window is visible too. A
  // button with WS_VISIBLE in a hidden dialog gives FALSE, though its own style bit is set.
  while (w) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!(w->style & WS_CHILD)) return TRUE;
    w = FindWindowObject(w->parent);
  }
  return TRUE;
}

BOOL IsWindowEnabled(HWND window) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // Looks at the window's own bit only; a control in a disabled dialog still counts as enabled.
  return w && !(w->style & WS_DISABLED);
}

BOOL EnableWindow(HWND window, BOOL enable) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) return FALSE;
  bool wasDisabled;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  // Both sides say "disabled", so equal means that nothing changed, and no message is sent. The
  // return value is the earlier disabled state: TRUE means that the window was disabled before the
  // call.
  if (wasDisabled == !enable) return wasDisabled;
  // Focus and capture are given up before WM_ENABLE goes out, so that a disabled window no longer
  // receives keyboard or mouse input.
  if (!enable) {
    ThreadState& thread = CurrentThread();
    if (thread.focus && (thread.focus == window || IsChild(window, thread.focus))) SetFocus(nullptr);
    if (thread.capture == window) ReleaseCapture();
  }
  SendMessageA(window, WM_ENABLE, enable, 0);
  Notify(window, Win32WindowChange::Enabled);
  return wasDisabled;
}

BOOL IsIconic(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZE) != 0; }
BOOL IsZoomed(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_MAXIMIZE) != 0; }

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!IsWindow(window)) {
    SetLastError(1400);
    return FALSE;
  }
  // Goes through a message, so a control that keeps its text elsewhere can answer it. Null is sent
  // as an empty string.
  return (BOOL)SendMessageA(window, WM_SETTEXT, 0, (LPARAM)(text ? text : ""));
}

int GetWindowTextA(HWND window, LPSTR buffer, int bufferSize) {
  // Terminated in advance, so the caller gets an empty string even when the window does not exist
  // or its procedure ignores WM_GETTEXT.
  if (buffer && bufferSize > 0) buffer[0] = 0;
  if (!IsWindow(window)) return 0;
  return (int)SendMessageA(window, WM_GETTEXT, (WPARAM)bufferSize, (LPARAM)buffer);
}

int GetWindowTextLengthA(HWND window) { return (int)SendMessageA(window, WM_GETTEXTLENGTH, 0, 0); }

// ---- Relations --------------------------------------------------------------

HWND GetParent(HWND window) {
  Window* w = PeekWindowObject(window);
  if (!w) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND SetParent(HWND window, HWND newParent) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w || (newParent && !IsWindow(newParent)) || newParent == window) return nullptr;
  HWND old;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    old = w->parent;
    // The order matters, because both helpers find the list through w->parent: unlink under the
    // old parent, change the field, then link under the new one. The rectangle stays as it is and
    // from now on counts relative to the new parent.
    Unlink(*w);
    w->parent = newParent;
    if (newParent)
      w->style |= WS_CHILD;
    LinkWindow(*w, HWND_TOP);
  }
  Notify(window, Win32WindowChange::ZOrder);
  // A former top-level window returns the desktop handle, so null is left to mean failure.
  return old ? old : GetDesktopWindow();
}

HWND GetAncestor(HWND window, UINT flags) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return (w->style & WS_CHILD) ? w->parent : GetDesktopWindow();
    case GA_ROOT:
    case GA_ROOTOWNER: {
      // Climbs the parents to the root; GA_ROOTOWNER then goes on along the owners. A parent or
      // owner that has left the table ends the climb, and the last window found is the answer.
      while ((w->style & WS_CHILD) && w->parent) {
        std::shared_ptr<Window> up = FindWindowObject(w->parent);
        if (!up) break;
        w = up;
      }
      if (flags == GA_ROOTOWNER) {
        while (w->owner) {
          std::shared_ptr<Window> up = FindWindowObject(w->owner);
          if (!up) break;
          w = up;
        }
      }
      return w->handle;
    }
    default:
      return nullptr;
  }
}

HWND GetWindow(HWND window, UINT command) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) {
    SetLastError(1400);
    return nullptr;
  }
  switch (command) {
    case GW_CHILD:
      return w->children.empty() ? nullptr : w->children.front();
    case GW_OWNER:
      return (w->style & WS_CHILD) ? nullptr : w->owner;
    case GW_HWNDFIRST:
    case GW_HWNDLAST:
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
      std::vector<HWND>* siblings = SiblingList(*w);
      if (!siblings || siblings->empty()) return nullptr;
      if (command == GW_HWNDFIRST) return siblings->front();
      if (command == GW_HWNDLAST) return siblings->back();
      auto me = std::find(siblings->begin(), siblings->end(), window);
      if (me == siblings->end()) return nullptr;
      // Next means further down the Z order, towards the back of the list. The ends give null and
      // do not wrap around.
      if (command == GW_HWNDNEXT) return (me + 1 == siblings->end()) ? nullptr : *(me + 1);
      return me == siblings->begin() ? nullptr : *(me - 1);
    }
    case GW_ENABLEDPOPUP: {
      for (HWND h : TheManager().topLevel) {
        std::shared_ptr<Window> o = FindWindowObject(h);
        if (o && o->owner == window && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return h;
      }
      return nullptr;
    }
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND window) {
  if (!window) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    return TheManager().topLevel.empty() ? nullptr : TheManager().topLevel.front();
  }
  return GetWindow(window, GW_CHILD);
}

// A fixed handle that stands for the desktop. FindWindowExA treats it like a null parent and
// searches the top-level windows.
HWND GetDesktopWindow() { return (HWND)(uintptr_t)0x10010; }

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  std::vector<HWND> list;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (parent && parent != GetDesktopWindow()) {
      std::shared_ptr<Window> p = FindWindowObject(parent);
      if (!p) return nullptr;
      list = p->children;
    } else {
      list = TheManager().topLevel;
    }
  }
  std::string cls = ClassNameOf(className);
  size_t start = 0;
  if (childAfter) {
    auto it = std::find(list.begin(), list.end(), childAfter);
    // The start window must be a direct child in this list, otherwise the search fails instead of
    // starting from the top. Passing the last result back in walks through all the matches.
    if (it == list.end()) return nullptr;
    start = (size_t)(it - list.begin()) + 1;
  }
  for (size_t i = start; i < list.size(); ++i) {
    std::shared_ptr<Window> w = FindWindowObject(list[i]);
    if (!w || w->isMessageOnly) continue;
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // The class is compared without regard to case, the title exactly. A null name matches
    // everything.
    if (className && !EqualsIgnoreCase(w->windowClass->name, cls)) continue;
    if (windowName && w->text != windowName) continue;
    return list[i];
  }
  return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  if (HWND own = FindWindowExA(nullptr, nullptr, className, windowName)) return own;
  // The user's other processes of the program, when they share their windows.
  return Win32FindPublishedWindow(className, windowName);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param) {
  std::vector<HWND> list;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // The callback works on a copy, so it may create, destroy or reorder windows. Those destroyed
    // in the meantime are skipped, and new ones are not visited.
    list = TheManager().topLevel;
  }
  for (HWND h : list) {
    std::shared_ptr<Window> w = FindWindowObject(h);
    if (!w || w->isMessageOnly) continue;
    if (!callback(h, param)) return FALSE;
  }
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM param) {
  std::vector<HWND> list;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    for (HWND h : TheManager().topLevel) {
      std::shared_ptr<Window> w = FindWindowObject(h);
      if (w && w->threadId == threadId && !w->isMessageOnly) list.push_back(h);
    }
  }
  for (HWND h : list)
    if (IsWindow(h) && !callback(h, param)) return FALSE;
  return TRUE;
}

// Visits depth first, each child before its own children. False means that the callback asked to
// stop, and it is passed up through all the levels.
static bool EnumChildrenOf(HWND parent, WNDENUMPROC callback, LPARAM param) {
  std::vector<HWND> list;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    std::shared_ptr<Window> p = FindWindowObject(parent);
    if (!p) return true;
    list = p->children;
  }
  for (HWND h : list) {
    if (!IsWindow(h)) continue;
    if (!callback(h, param)) return false;
    // If the callback has just destroyed this child, the call finds no window and returns true,
    // and the walk goes on with the next sibling.
    if (!EnumChildrenOf(h, callback, param)) return false;
  }
  return true;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param) {
  if (!parent) return EnumWindows(callback, param);
  return EnumChildrenOf(parent, callback, param) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) return 0;
  if (processId) *processId = (DWORD)getpid();
  return w->threadId;
}

// ---- Window data ------------------------------------------------------------

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  Window* w = PeekWindowObject(window);
  if (!w) {
    SetLastError(1400);
    return 0;
  }
  std::lock_guard<std::recursive_mutex> guard(Lock());
  switch (index) {
    case GWLP_WNDPROC: return (LONG_PTR)w->procedure;
    case GWLP_HINSTANCE: return (LONG_PTR)w->instance;
    case GWLP_HWNDPARENT: return (LONG_PTR)((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID: return (w->style & WS_CHILD) ? w->id : (LONG_PTR)w->menu;
    // The cast through LONG extends the sign: a style with WS_POPUP, 0x80000000, comes back as a
    // negative number. Test single bits and do not compare with 0.
    case GWL_STYLE: return (LONG_PTR)(LONG)w->style;
    case GWL_EXSTYLE: return (LONG_PTR)(LONG)w->exStyle;
    case GWLP_USERDATA: return w->userData;
    default:
      if (index >= 0 && (size_t)index + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR value;
        memcpy(&value, w->extra.data() + index, sizeof value);
        return value;
      }
      SetLastError(1413);
      return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  Window* w = PeekWindowObject(window);
  if (!w) {
    SetLastError(1400);
    return 0;
  }
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    // The style messages may run anything: a share keeps the window while they do.
    std::shared_ptr<Window> held = FindWindowObject(window);
    STYLESTRUCT change;
    {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      change.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
    }
    // A handler of WM_STYLECHANGING may alter styleNew through the pointer, so the value stored
    // below is read from the structure and not from the argument.
    change.styleNew = (DWORD)value;
    SendMessageA(window, WM_STYLECHANGING, (WPARAM)index, (LPARAM)&change);
    {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      if (index == GWL_STYLE) {
        // Visibility changes only through ShowWindow.
        w->style = (change.styleNew & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
      } else {
        w->exStyle = change.styleNew;
      }
    }
    SendMessageA(window, WM_STYLECHANGED, (WPARAM)index, (LPARAM)&change);
    Notify(window, Win32WindowChange::Style);
    return (LONG_PTR)(LONG)change.styleOld;
  }
  std::lock_guard<std::recursive_mutex> guard(Lock());
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      // Stored atomically: messages read the procedure without the lock.
      old = (LONG_PTR)w->procedure;
      std::atomic_ref<WNDPROC>(w->procedure).store((WNDPROC)value, std::memory_order_release);
      break;
    case GWLP_HINSTANCE: old = (LONG_PTR)w->instance; w->instance = (HINSTANCE)value; break;
    case GWLP_HWNDPARENT:
      if (w->style & WS_CHILD) return (LONG_PTR)w->parent;  // SetParent changes a child's parent
      old = (LONG_PTR)w->owner;
      w->owner = (HWND)value;
      break;
    case GWLP_ID:
      if (w->style & WS_CHILD) {
        old = w->id;
        w->id = value;
      }
      break;
    case GWLP_USERDATA: old = w->userData; w->userData = value; break;
    default:
      if (index >= 0 && (size_t)index + sizeof(LONG_PTR) <= w->extra.size()) {
        memcpy(&old, w->extra.data() + index, sizeof old);
        memcpy(w->extra.data() + index, &value, sizeof value);
        break;
      }
      SetLastError(1413);
      return 0;
  }
  return old;
}

// The 32-bit forms read and write four bytes of the extra area, except that
// a dialog's pointer-sized slots (DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER) are
// written whole, sign-extended, so SetWindowLong(DWL_MSGRESULT, -1) works.
LONG GetWindowLongA(HWND window, int index) {
  Window* w = PeekWindowObject(window);
  // Four bytes are read only where a pointer-sized value would run past the end. With 12 extra
  // bytes, offset 8 takes this path, as 8 + 8 is more than 12 but 8 + 4 is not. Offset 4 goes
  // through the pointer-sized read and keeps its low 32 bits.
  if (index >= 0 && w && (size_t)index + sizeof(LONG_PTR) > w->extra.size() &&
      (size_t)index + sizeof(LONG) <= w->extra.size()) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    LONG value;
    memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
  }
  return (LONG)GetWindowLongPtrA(window, index);
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  // The exception covers the offsets 0, 8 and 16 of a dialog. Elsewhere exactly four bytes are
  // written, so two LONG values at 0 and 4 of an ordinary window do not overwrite each other.
  // Negative indexes and unknown windows go to the pointer-sized form, which also sets the error.
  if (index >= 0 && w && !(w->dialog && index % 8 == 0 && index <= 16)) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if ((size_t)index + sizeof(LONG) > w->extra.size()) {
      SetLastError(1413);
      return 0;
    }
    LONG old;
    memcpy(&old, w->extra.data() + index, sizeof old);
    memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  return (LONG)SetWindowLongPtrA(window, index, (LONG_PTR)value);
}

WORD GetWindowWord(HWND window, int index) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w || index < 0) return 0;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // Two bytes must fit: with 4 extra bytes, offset 2 is the last one accepted. Failures return 0,
  // just like a stored 0.
  if ((size_t)index + sizeof(WORD) > w->extra.size()) return 0;
  WORD value;
  memcpy(&value, w->extra.data() + index, sizeof value);
  return value;
}

BOOL SetPropA(HWND window, LPCSTR name, HANDLE data) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w || !name) return FALSE;
  // A numeric name becomes text, 123 for example "#123", so that numbers and strings share one
  // list. The number 123 and the string "#123" therefore name the same property.
  std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string((ULONG_PTR)name) : std::string(name);
  std::lock_guard<std::recursive_mutex> guard(Lock());
  for (auto& p : w->properties)
    if (EqualsIgnoreCase(p.first, key)) {
      // An existing entry is overwritten, so each name occurs once. The old handle is not
      // returned; a caller that still needs it must read it with GetPropA first.
      p.second = data;
      return TRUE;
    }
  w->properties.emplace_back(key, data);
  return TRUE;
}

HANDLE GetPropA(HWND window, LPCSTR name) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w || !name) return nullptr;
  std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string((ULONG_PTR)name) : std::string(name);
  std::lock_guard<std::recursive_mutex> guard(Lock());
  for (auto& p : w->properties)
    if (EqualsIgnoreCase(p.first, key)) return p.second;
  return nullptr;
}

HANDLE RemovePropA(HWND window, LPCSTR name) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w || !name) return nullptr;
  std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string((ULONG_PTR)name) : std::string(name);
  std::lock_guard<std::recursive_mutex> guard(Lock());
  for (auto it = w->properties.begin(); it != w->properties.end(); ++it)
    if (EqualsIgnoreCase(it->first, key)) {
      // The handle goes back to the caller and is not freed. The entry is erased just before the
      // return, so the loop never uses the invalid iterator.
      HANDLE data = it->second;
      w->properties.erase(it);
      return data;
    }
  return nullptr;
}

