#pragma once
// Internals of the headless window manager, shared by the window-layer files
// of Platform/Win32 (windows, dialogs, controls, menus). Not a public header.
//
// Locking: one recursive lock (Lock()) guards the window table, the class
// table and every Window field below "guarded". It is never held while a
// window procedure, hook or observer runs. A control's state object
// (Window::control) belongs to the window's thread and is only touched by
// the control's window procedure, so it needs no lock.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32WindowObserver.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Win32Internal {

std::recursive_mutex& Lock();

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  int classExtraBytes = 0;
  int windowExtraBytes = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;      // empty: none
  ULONG_PTR menuId = 0;      // menu given by integer id (menuName empty)
  std::vector<BYTE> classExtra;
  bool isSystem = false;     // built-in control or dialog class
};

// State of a built-in control, owned by its window.
class ControlState {
 public:
  ControlState() = default;
  ControlState(const ControlState&) = delete;
  ControlState& operator=(const ControlState&) = delete;
  virtual ~ControlState() = default;
};

// Dialog manager data of a window created from a dialog template.
struct DialogInfo {
  bool isModal = false;
  bool ended = false;
  INT_PTR result = 0;
  WORD defaultId = IDOK;
  HWND lastFocus = nullptr;
  HFONT font = nullptr;
  int baseUnitX = 6;   // pixels per 4 horizontal dialog units
  int baseUnitY = 13;  // pixels per 8 vertical dialog units
};

struct ThreadState;

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> windowClass;
  ThreadState* thread = nullptr;  // lives as long as the process
  DWORD threadId = 0;
  // guarded:
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  HWND parent = nullptr;  // null for top-level windows
  HWND owner = nullptr;
  LONG_PTR id = 0;        // control id of a child window
  HMENU menu = nullptr;   // menu bar of a top-level window
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;
  RECT rect{};            // parent client coordinates (screen for top-level)
  RECT normalRect{};      // restored rectangle while minimised or maximised
  std::vector<RECT> region;  // SetWindowRgn's rectangles (window coordinates)
  bool hasRegion = false;
  std::vector<HWND> children;  // z-order, topmost first
  std::vector<std::pair<std::string, HANDLE>> properties;
  HFONT font = nullptr;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  bool isDestroying = false;
  bool needsPaint = false;
  bool isMessageOnly = false;
  std::unique_ptr<DialogInfo> dialog;
  // owner thread only:
  std::unique_ptr<ControlState> control;
};

struct SentMessage {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool isDone = false;
  ThreadState* sender = nullptr;
};

struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT period = 0;
  TIMERPROC callback = nullptr;
  std::chrono::steady_clock::time_point due;
};

struct ThreadState {
  DWORD id = 0;
  std::mutex lock;  // guards the queue fields up to timers
  std::condition_variable wake;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool isQuitPosted = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  // The thread's own:
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  DWORD messageTime = 0;
  int sendDepth = 0;  // > 0 while handling a message sent from another thread
  BYTE keys[256] = {};
};

// The process-wide window table, classes and desktop state. Guarded by Lock().
struct Manager {
  std::unordered_map<uintptr_t, std::shared_ptr<Window>> windows;
  // Counts the windows taken out of the table, so that a thread's remembered
  // look-up knows when it may be stale (handles are never reused).
  std::atomic<uint64_t> removals{0};
  std::vector<HWND> topLevel;  // z-order, topmost first
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;
  uintptr_t nextHandle = 0x20000;
  Win32WindowObserver* observer = nullptr;
  DWORD observerThread = 0;
  RECT monitor{0, 0, 1920, 1080};
  RECT work{0, 0, 1920, 1040};
  POINT cursor{0, 0};
  HCURSOR currentCursor = nullptr;
  int cursorCount = 0;
  POINT nextDefaultPosition{26, 26};
};
Manager& TheManager();

// Geometry helpers; Lock() held. A window's client rectangle inside its own
// window rectangle, and the screen positions of its window and client origins.
RECT ClientInWindow(const Window& w);
POINT WindowOrigin(const Window& w);
POINT ClientOrigin(const Window& w);
// Places a window among its siblings: HWND_TOP, HWND_BOTTOM, HWND_TOPMOST/NOTOPMOST or after an anchor.
void LinkWindow(Window& w, HWND after);

// The calling thread's state (created on first use).
ThreadState& CurrentThread();
ThreadState* FindThread(DWORD threadId);
DWORD CurrentThreadId();
DWORD TickCount();

std::shared_ptr<Window> FindWindowObject(HWND window);
// The window without taking a share of it: valid while the window exists (a
// window's own messages hold a share through SendMessageA). For look-ups
// that only read through it; null when there is none.
Window* PeekWindowObject(HWND window);
// The window if it exists and belongs to the calling thread.
std::shared_ptr<Window> FindOwnWindow(HWND window);
// The built-in control state of a window of the calling thread, or null.
template <class T>
T* ControlOf(HWND window) {
  Window* found = PeekWindowObject(window);
  if (!found || found->threadId != CurrentThreadId() || !found->control) return nullptr;
  ControlState* control = found->control.get();
  // Every message of a control asks for its state: the exact type is the usual answer.
  if (typeid(*control) == typeid(T)) return static_cast<T*>(control);
  return dynamic_cast<T*>(control);
}
// Attaches a control state (on WM_NCCREATE of a built-in control) and returns it.
template <class T>
T* AttachControl(HWND window) {
  std::shared_ptr<Window> found = FindOwnWindow(window);
  if (!found) return nullptr;
  if (!dynamic_cast<T*>(found->control.get())) found->control = std::make_unique<T>();
  return static_cast<T*>(found->control.get());
}
DialogInfo* DialogOf(HWND window);

void Notify(HWND window, Win32WindowChange change);
// Registers a built-in class (window procedure plus extra bytes).
void RegisterSystemClass(LPCSTR name, WNDPROC procedure, UINT style, int windowExtraBytes, HCURSOR cursor,
                         HBRUSH background);
// Registers every built-in class once; called by the manager on first use.
void RegisterBuiltInClasses();
void RegisterDialogClasses();
void RegisterControlClasses();
void RegisterCommonControlClasses();
// Calls the hooks of a type for the calling thread; 0 when none is installed.
LRESULT CallHooks(int hookType, int code, WPARAM wParam, LPARAM lParam);

// Sends WM_COMMAND (code, control id, control) to the control's parent.
LRESULT NotifyParentCommand(HWND control, WORD code);
// Sends WM_NOTIFY to the control's parent, filling hwndFrom, idFrom and code.
LRESULT NotifyParent(HWND control, NMHDR* header, UINT code);

// Text helpers shared by the controls.
int CopyText(const std::string& text, LPSTR buffer, int bufferSize);  // WM_GETTEXT rules
bool EqualsIgnoreCase(const std::string& a, const std::string& b);
bool StartsWithIgnoreCase(const std::string& text, const std::string& prefix);

// The dialog manager's font and units, and menu destruction on window destroy.
HFONT DefaultGuiFont();
void DestroyWindowMenu(HMENU menu);
// Drops the scroll bar data of a destroyed window.
void ForgetScrollBars(HWND window);
// Runs messages until the dialog is ended (EndDialog) or destroyed, or WM_QUIT
// arrives (it is posted again for the outer loop). DialogBox and MessageBox.
void RunModalLoop(HWND dialog);
bool IsPresenterThread();
// A bitmap registered by Win32RegisterBitmap: size and BGRA pixels, top-down.
bool FindRegisteredBitmap(LPCSTR name, int* width, int* height, std::vector<std::uint32_t>* pixels);

}  // namespace Win32Internal
