// Windows, messages, timers, focus, hooks and the message box of the headless
// window manager.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Region.h"
#include "Platform/Win32/Win32WindowObserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <utility>
#include <thread>
#include <vector>

namespace {

// Shared by the logging window procedures; a test clears it just before the part whose messages it
// compares.
std::vector<std::string> g_log;

// Gives null for a message that is not to be logged. Adding a case here lengthens the exact
// sequences that the tests below expect.
const char* Name(UINT message) {
  switch (message) {
    case WM_NCCREATE: return "WM_NCCREATE";
    case WM_CREATE: return "WM_CREATE";
    case WM_SETFONT: return "WM_SETFONT";
    case WM_INITDIALOG: return "WM_INITDIALOG";
    case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
    case WM_ACTIVATE: return "WM_ACTIVATE";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_NCDESTROY: return "WM_NCDESTROY";
    case WM_COMMAND: return "WM_COMMAND";
    case WM_TIMER: return "WM_TIMER";
    default: return nullptr;
  }
}

// The entry does not say which window got the message, so with two logging windows only the order
// of the entries tells them apart.
LRESULT CALLBACK LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const char* name = Name(message)) g_log.push_back(std::string("window ") + name);
  return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterLoggingClass() {
  // A class name can be registered once per process, and several tests call this function; a
  // second registration would return 0 and fail the check below.
  static bool done = false;
  if (done) return;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = LoggingProc;
  // Room for two pointer-sized values, at offsets 0 and 8; offset 16 is the first one outside.
  wc.cbWndExtra = 16;
  wc.lpszClassName = "TestLogging";
  ASSERT_NE(RegisterClassExA(&wc), 0);
  done = true;
}

TEST(Win32Window, CreationSendsCreateMessagesAndStoresWindowData) {
  RegisterLoggingClass();
  g_log.clear();
  // Created hidden, so no activation or focus message joins the two creation messages.
  HWND w = CreateWindowExA(0, "TestLogging", "Title", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_TRUE(IsWindow(w));
  EXPECT_EQ(g_log, (std::vector<std::string>{"window WM_NCCREATE", "window WM_CREATE"}));
  char text[16];
  EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 5);
  EXPECT_STREQ(text, "Title");
  // The size counts the terminating zero: 3 bytes hold "Ti" and the zero, and the result is 2.
  EXPECT_EQ(GetWindowTextA(w, text, 3), 2);  // cut to the buffer
  EXPECT_STREQ(text, "Ti");

  // Returns the value held before, 0 for a new window. The new value needs more than 32 bits, so
  // it would not survive a store of half the width.
  EXPECT_EQ(SetWindowLongPtrA(w, GWLP_USERDATA, (LONG_PTR)0x123456789AB), 0);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), (LONG_PTR)0x123456789AB);
  SetWindowLongPtrA(w, 8, (LONG_PTR)-5);
  EXPECT_EQ(GetWindowLongPtrA(w, 8), -5);
  // 0 could also be a stored value, so the last error is what marks the failure; it is cleared
  // first to keep out an older one.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrA(w, 16), 0);  // beyond the extra bytes
  EXPECT_EQ(GetLastError(), 1413u);

  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 10);
  // Top 20 plus height 200.
  EXPECT_EQ(r.bottom, 220);
  RECT client;
  GetClientRect(w, &client);
  // Growing the client area by the frame has to give the outer size again. The check holds
  // whatever border and caption sizes the window manager uses, as long as both functions use the
  // same ones.
  RECT adjusted = client;
  AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(adjusted.right - adjusted.left, 300);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 200);

  HWND child = CreateWindowExA(0, "Static", "x", WS_CHILD | WS_VISIBLE, 5, 6, 50, 20, w, (HMENU)42, nullptr, nullptr);
  POINT p{0, 0};
  // A child's position is counted from its parent's client area, so its own corner must land 5
  // right of and 6 below the parent's client corner.
  ClientToScreen(child, &p);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  EXPECT_EQ(p.x, origin.x + 5);
  EXPECT_EQ(p.y, origin.y + 6);
  EXPECT_EQ(GetDlgCtrlID(child), 42);
  EXPECT_EQ(GetParent(child), w);
  EXPECT_FALSE(IsWindowVisible(child));  // the parent is hidden
  ShowWindow(w, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
  // The point lies 10,10 into the parent's client area, inside the child that covers 5 to 55
  // across and 6 to 26 down. The parent had to be shown first, since hidden windows are not found
  // by point.
  EXPECT_EQ(WindowFromPoint(POINT{origin.x + 10, origin.y + 10}), child);

  // Drops the messages of showing the window, so that the list below holds those of its
  // destruction alone. The child is a "Static" and logs nothing.
  g_log.clear();
  DestroyWindow(w);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(IsWindow(child));
  // Deactivation first, then WM_DESTROY parent first and WM_NCDESTROY parent last.
  EXPECT_EQ(g_log, (std::vector<std::string>{"window WM_ACTIVATE", "window WM_KILLFOCUS", "window WM_DESTROY",
                                             "window WM_NCDESTROY"}));
  EXPECT_EQ(g_log.back(), "window WM_NCDESTROY");
}

// The animation is not drawn: the window ends shown or hidden at once, and a
// call that would change nothing says so.
TEST(Win32Window, AnimateWindowShowsAndHidesAtOnce) {
  HWND w = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(AnimateWindow(w, 200, AW_CENTER));
  EXPECT_TRUE(IsWindowVisible(w));
  // Already visible, so there is nothing to change and the call answers false.
  EXPECT_FALSE(AnimateWindow(w, 200, AW_CENTER));
  EXPECT_TRUE(AnimateWindow(w, 200, AW_CENTER | AW_HIDE));
  EXPECT_FALSE(IsWindowVisible(w));
  EXPECT_FALSE(AnimateWindow(w, 200, AW_HIDE));
  DestroyWindow(w);
  EXPECT_FALSE(AnimateWindow(w, 200, AW_CENTER));
}

// A generic Control, Shift or Alt key taken from the queue also holds the
// side it came from, so a program asking for the left Control key sees it.
TEST(Win32Window, AGenericModifierKeyHoldsItsLeftOrRightKeyToo) {
  HWND w = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  // Posts a key message and takes it from the queue without dispatching it: key state follows the
  // messages taken, so this is enough to change what GetKeyState answers.
  auto take = [&](UINT message, WPARAM key, LPARAM data) {
    PostMessageA(w, message, key, data);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, w, 0, 0, PM_REMOVE));
  };
  // The low bits of the data are the repeat count, here 1. Without the extended bit the key is the
  // left Control.
  take(WM_KEYDOWN, VK_CONTROL, 1);
  EXPECT_NE(GetKeyState(VK_LCONTROL) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_RCONTROL) & 0x8000, 0);
  take(WM_KEYUP, VK_CONTROL, 1);
  EXPECT_EQ(GetKeyState(VK_LCONTROL) & 0x8000, 0);
  take(WM_KEYDOWN, VK_CONTROL, 1 | (1 << 24));  // the right Control is an extended key
  EXPECT_NE(GetKeyState(VK_RCONTROL) & 0x8000, 0);
  EXPECT_NE(GetKeyState(VK_CONTROL) & 0x8000, 0);
  // Carries the extended bit again, so the release belongs to the same right-hand key as the
  // press.
  take(WM_KEYUP, VK_CONTROL, 1 | (1 << 24));
  take(WM_KEYDOWN, VK_SHIFT, 1 | (0x36 << 16));  // the right Shift's scan code
  EXPECT_NE(GetKeyState(VK_RSHIFT) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_LSHIFT) & 0x8000, 0);
  // The scan code sits in bits 16 to 23 of the data, and the release repeats it for the same
  // reason.
  take(WM_KEYUP, VK_SHIFT, 1 | (0x36 << 16));
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  DestroyWindow(w);
}

// The procedure that SubclassProc replaced. It takes the messages that SubclassProc does not
// answer, so it must be set before such a message arrives.
WNDPROC g_previous = nullptr;
int g_subclassCalls = 0;

LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // For WM_GETTEXT, wParam is the buffer size and lParam the buffer. The answer is the number of
  // characters copied, without the terminating zero.
  if (message == WM_GETTEXT) {
    ++g_subclassCalls;
    snprintf((LPSTR)lParam, wParam, "%s", "sub");
    return 3;
  }
  return CallWindowProcA(g_previous, window, message, wParam, lParam);
}

TEST(Win32Window, SubclassingReplacesTheProcedure) {
  g_subclassCalls = 0;
  HWND edit = CreateWindowExA(0, "Edit", "abc", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // Setting the procedure returns the old one, which SubclassProc needs for forwarding.
  g_previous = (WNDPROC)SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)SubclassProc);
  ASSERT_NE(g_previous, nullptr);
  char text[8];
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "sub");
  EXPECT_EQ(g_subclassCalls, 1);
  // WM_GETTEXTLENGTH is forwarded to the old procedure, which counts the edit's real text "abc".
  EXPECT_EQ(GetWindowTextLengthA(edit), 3);  // still the edit's own answer
  DestroyWindow(edit);
}

TEST(Win32Window, TimersFireOnTheMessageLoopById) {
  // Timer 7 ends the message loop on its second tick and timer 9 stops itself on its first, so the
  // counts of 2 and 1 are exact and do not depend on how fast the test runs.
  struct Counter {
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
      if (message == WM_TIMER) {
        g_log.push_back("timer " + std::to_string(wParam));
        // The entry for the current tick is already in the log, so a count of 2 means this is the
        // second one.
        if (wParam == 7 && std::count(g_log.begin(), g_log.end(), "timer 7") == 2) {
          KillTimer(window, 7);
          PostQuitMessage(3);
        }
        if (wParam == 9) KillTimer(window, 9);
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    }
  };
  WNDCLASSA wc{};
  wc.lpfnWndProc = Counter::Proc;
  wc.lpszClassName = "TestTimer";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "TestTimer", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // Older entries would spoil the tick count that ends the loop.
  g_log.clear();
  EXPECT_EQ(SetTimer(w, 7, 10, nullptr), 7u);
  EXPECT_EQ(SetTimer(w, 9, 1, nullptr), 9u);  // raised to the 10 ms minimum
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
  EXPECT_EQ(msg.message, (UINT)WM_QUIT);
  // WM_QUIT brings the value given to PostQuitMessage in its wParam.
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "timer 7"), 2);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "timer 9"), 1);
  // The procedure has already stopped timer 7, so there is no timer left to remove.
  EXPECT_FALSE(KillTimer(w, 7));
  DestroyWindow(w);
}

TEST(Win32Window, PostedMessagesComeBeforeTimersAndQuitComesLast) {
  HWND w = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetTimer(w, 1, 10, nullptr);
  // Quit is asked for before the message is posted, yet the message has to come out first: the
  // quit is held back until the posted messages are gone.
  PostQuitMessage(0);
  PostMessageA(w, WM_USER + 5, 1, 2);
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, (UINT)(WM_USER + 5));
  EXPECT_EQ(msg.hwnd, w);
  // GetMessageA answers 0 when it takes WM_QUIT, which is what ends an ordinary message loop.
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  // The timer may be due by now, but WM_TIMER lies outside the range WM_USER to WM_USER and cannot
  // answer this call.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
  DestroyWindow(w);
}

TEST(Win32Window, DestroyingAWindowDropsTheMessagesPostedToItAndToItsChildren) {
  HWND kept = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND gone = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 5, 5, gone, nullptr, nullptr, nullptr);
  PostMessageA(gone, WM_NULL, 0, 0);
  // Posted between the two messages that must vanish, so the removal has to pick messages by
  // window and not cut off the front or the end of the queue.
  PostMessageA(kept, WM_USER + 7, 3, 4);
  PostMessageA(child, WM_USER + 8, 0, 0);
  // Destroys the child too, so the messages of both windows have to go.
  DestroyWindow(gone);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, kept);
  EXPECT_EQ(msg.message, (UINT)(WM_USER + 7));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(kept);
}

TEST(Win32Window, SendMessageFromAnotherThreadRunsOnTheOwnerThread) {
  struct Probe {
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
      // Answers with the id of the thread it runs on, plus wParam. The caller can thus check where
      // the procedure ran and that its argument arrived.
      if (message == WM_USER + 1) return (LRESULT)GetCurrentThreadId() + (LRESULT)wParam;
      if (message == WM_USER + 2) {
        PostQuitMessage(0);
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    }
  };
  WNDCLASSA wc{};
  wc.lpfnWndProc = Probe::Proc;
  wc.lpszClassName = "TestCrossThread";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "TestCrossThread", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  LRESULT answer = 0;
  // SendMessageA holds this thread until the owner has answered; the message that ends the owner's
  // loop is posted after that, so the loop cannot end too early.
  std::thread other([&] {
    answer = SendMessageA(w, WM_USER + 1, 1, 0);
    PostMessageA(w, WM_USER + 2, 0, 0);
  });
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
  // Joined after the loop: joining earlier would block the owner while the other thread waits for
  // the owner's answer. It also makes reading the answer free of a race.
  other.join();
  EXPECT_EQ(answer, (LRESULT)GetCurrentThreadId() + 1);
  DestroyWindow(w);
}

TEST(Win32Window, FocusMovesWithKillAndSetFocusMessages) {
  RegisterLoggingClass();
  // Created visible, so the window becomes active and takes the focus without a further call.
  HWND top = CreateWindowExA(0, "TestLogging", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                             nullptr, nullptr, nullptr);
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetFocus(), top);
  HWND a = CreateWindowExA(0, "TestLogging", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, (HMENU)1, nullptr, nullptr);
  g_log.clear();
  // SetFocus returns the window that had the focus before.
  EXPECT_EQ(SetFocus(a), top);
  // The first entry comes from the window that loses the focus, the second from the child that
  // gains it.
  EXPECT_EQ(g_log, (std::vector<std::string>{"window WM_KILLFOCUS", "window WM_SETFOCUS"}));
  EnableWindow(a, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);  // a disabled window loses the focus
  DestroyWindow(top);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

// ---- Message box and CBT hook --------------------------------------------------

HHOOK g_hook = nullptr;
// Set once YesToAllHook has met a box with Yes, No and Cancel buttons, so a test can tell a hook
// that did its work from one that was not called.
bool g_sawBox = false;

// EnumChildWindows callback that looks for the button labelled Cancel, without regard to case.
// param points to the caller's HWND, which stays as it was when nothing matches. FALSE ends the
// search at the first match.
BOOL CALLBACK FindCancel(HWND child, LPARAM param) {
  char cls[16], text[16];
  GetClassNameA(child, cls, sizeof cls);
  GetWindowTextA(child, text, sizeof text);
  if (strcasecmp(cls, "button") == 0 && strcasecmp(text, "cancel") == 0) {
    *(HWND*)param = child;
    return FALSE;
  }
  return TRUE;
}

// Relabels the Cancel button of a Yes/No/Cancel box as the box becomes active, before it is
// answered. At HCBT_ACTIVATE wParam is the window being activated.
LRESULT CALLBACK YesToAllHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND box = (HWND)wParam;
    HWND cancel = nullptr;
    EnumChildWindows(box, FindCancel, (LPARAM)&cancel);
    // Other windows may become active while the hook is set; those without these three buttons
    // pass through unchanged and leave the hook in place.
    if (GetDlgItem(box, IDYES) && GetDlgItem(box, IDNO) && cancel) {
      SetWindowTextA(cancel, "Yes to all");
      g_sawBox = true;
      // Removes itself after the first matching box, so later boxes keep their labels. The null
      // handle lets the test see that this happened.
      UnhookWindowsHookEx(g_hook);
      g_hook = nullptr;
    }
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

// Carries data both ways through the hook's context pointer: answer goes in, while cancelText and
// text come back as the hook saw them.
struct BoxAnswer {
  int answer;
  std::string cancelText;
  std::string text;
};

// Stands in for the person at the box. It is called while the box and its buttons still exist, so
// it can read the label that the CBT hook has changed.
int AnswerBox(HWND box, LPCSTR text, LPCSTR, UINT, void* context) {
  auto* a = (BoxAnswer*)context;
  // Starts as an empty string, so there is valid text to copy for a box that has no Cancel button.
  char buffer[32] = "";
  GetDlgItemTextA(box, IDCANCEL, buffer, sizeof buffer);
  a->cancelText = buffer;
  a->text = text;
  return a->answer;
}

TEST(Win32MessageBox, AnswersFromTheHookAndTheCbtHookSeesItsActivation) {
  BoxAnswer answer{IDCANCEL, "", ""};
  Win32SetMessageBoxHook(AnswerBox, &answer);
  g_sawBox = false;
  // Set for the current thread, which is the one that opens the box.
  g_hook = SetWindowsHookExA(WH_CBT, YesToAllHook, nullptr, GetCurrentThreadId());
  EXPECT_EQ(MessageBoxA(nullptr, "Continue?", "Warning", MB_YESNOCANCEL | MB_TASKMODAL), IDCANCEL);
  EXPECT_TRUE(g_sawBox);
  EXPECT_EQ(g_hook, nullptr);
  // The new label shows the order: the activation, and with it the CBT hook, came before AnswerBox
  // read the button.
  EXPECT_EQ(answer.cancelText, "Yes to all");
  EXPECT_EQ(answer.text, "Continue?");

  // 0 from the hook takes the default button; nothing is left behind.
  answer.answer = 0;
  // The default is the second button of Yes and No, hence IDNO; the next box takes the third of
  // Abort, Retry and Ignore.
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3), IDIGNORE);
  // "#32770" is the window class of dialogs; finding none shows that the boxes were destroyed
  // after their answers.
  EXPECT_EQ(FindWindowA("#32770", nullptr), nullptr);
  // The hook holds a pointer to the local answer, so it has to be removed before this test
  // returns.
  Win32SetMessageBoxHook(nullptr, nullptr);
}

TEST(Win32MessageBox, HeadlessWithoutHookWritesToStderrAndAnswersTheDefault) {
  // Has to start before the box opens, so that the printed text is caught.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "Not enough memory to run application.", "Error", MB_OK), IDOK);
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("Not enough memory to run application."), std::string::npos);
  int fromThread = 0;
  std::thread other([&] { fromThread = MessageBoxA(nullptr, "t", "c", MB_OKCANCEL | MB_DEFBUTTON2); });
  testing::internal::CaptureStderr();
  other.join();
  testing::internal::GetCapturedStderr();
  // Button 2 of OK and Cancel is Cancel, so the default choice works the same on a second thread.
  // The value is read after the join, when the other thread has finished writing it.
  EXPECT_EQ(fromThread, IDCANCEL);
}

}  // namespace

namespace {

// ---- Input from the desktop and the look of controls ---------------------------

std::vector<UINT> g_mouse;

// The range runs from the left button's press to the middle button's double click and leaves out
// plain mouse moves, which would upset the exact list in the test.
LRESULT CALLBACK MouseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) g_mouse.push_back(message);
  return DefWindowProcA(window, message, wParam, lParam);
}

// Empties the calling thread's queue and returns without waiting for more, unlike a GetMessageA
// loop.
void DispatchAll() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

TEST(Win32Input, InjectedClicksActivateAndBecomeDoubleClicks) {
  WNDCLASSA wc{};
  // Without this style a window gets a second ordinary press in place of WM_LBUTTONDBLCLK.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = MouseProc;
  wc.lpszClassName = "TestMouse";
  RegisterClassA(&wc);
  HWND first = CreateWindowExA(0, "TestMouse", "", WS_POPUP | WS_VISIBLE, 100, 100, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  HWND second = CreateWindowExA(0, "TestMouse", "", WS_POPUP | WS_VISIBLE, 300, 100, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
  // The window made visible last is the active one, so the click on the first window below has an
  // activation to cause.
  ASSERT_EQ(GetActiveWindow(), second);
  g_mouse.clear();
  // Returns the window that gets the click. The activation is visible before the queue is emptied;
  // the button message itself is checked after DispatchAll.
  EXPECT_EQ(Win32InjectMouse(WM_LBUTTONDOWN, POINT{150, 150}, MK_LBUTTON), first);
  EXPECT_EQ(GetActiveWindow(), first);
  Win32InjectMouse(WM_LBUTTONUP, POINT{150, 150}, 0);
  // One pixel beside the first press, which is still near enough to count as the second half of a
  // double click.
  Win32InjectMouse(WM_LBUTTONDOWN, POINT{151, 150}, MK_LBUTTON);
  DispatchAll();
  EXPECT_EQ(g_mouse, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}));

  // A window disabled by a modal popup passes the click to the popup.
  HWND popup = CreateWindowExA(0, "TestMouse", "", WS_POPUP | WS_VISIBLE, 120, 120, 10, 10, first, nullptr, nullptr,
                               nullptr);
  // Sets up the state of a modal popup: the owner is disabled, and the popup covers 120 to 130 in
  // both directions.
  EnableWindow(first, FALSE);
  // Makes an unrelated window active, so that the popup's activation below must come from the
  // click.
  SetActiveWindow(second);
  // The point lies in the disabled window and outside the popup. No window takes the click, but
  // the popup is brought to the front.
  EXPECT_EQ(Win32InjectMouse(WM_LBUTTONDOWN, POINT{190, 190}, MK_LBUTTON), nullptr);
  EXPECT_EQ(GetActiveWindow(), popup);
  DispatchAll();
  // The popup is owned by this window and goes with it.
  DestroyWindow(first);
  DestroyWindow(second);
}

LRESULT CALLBACK ColourProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Brush and font are static because the control uses them after this procedure has returned;
  // they are made once and kept until the program ends.
  static HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  static HFONT bold = [] {
    LOGFONTA f{};
    f.lfHeight = -11;
    f.lfWeight = FW_BOLD;
    return CreateFontIndirectA(&f);
  }();
  // The parent answers this message with the background brush and sets the text colour on the
  // device context in wParam.
  if (message == WM_CTLCOLORSTATIC) {
    SetTextColor((HDC)wParam, RGB(0, 0, 255));
    return (LRESULT)yellow;
  }
  // Custom drawing goes by stages. The answer to CDDS_PREPAINT asks for a message per item; at the
  // item stage the item with data 7 gets a bold font and dark red text.
  if (message == WM_NOTIFY && ((NMHDR*)lParam)->code == NM_CUSTOMDRAW) {
    auto* draw = (NMTVCUSTOMDRAW*)lParam;
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw->nmcd.lItemlParam == 7) {
      SelectObject(draw->nmcd.hdc, bold);
      draw->clrText = RGB(128, 0, 0);
      // Tells the control that another font was selected into the device context; without this
      // answer the selection would go unnoticed.
      return CDRF_NEWFONT;
    }
    return CDRF_DODEFAULT;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(Win32Input, ParentsChooseControlColoursAndItemFonts) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ColourProc;
  wc.lpszClassName = "TestColours";
  RegisterClassA(&wc);
  HWND parent = CreateWindowExA(0, "TestColours", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  // A read-only edit asks its parent with WM_CTLCOLORSTATIC and so gets the blue and yellow of
  // ColourProc.
  HWND readOnly = CreateWindowExA(0, "Edit", "x", WS_CHILD | ES_READONLY, 0, 0, 50, 20, parent, (HMENU)1, nullptr,
                                  nullptr);
  HWND editable = CreateWindowExA(0, "Edit", "x", WS_CHILD, 0, 30, 50, 20, parent, (HMENU)2, nullptr, nullptr);
  COLORREF text, back;
  ASSERT_TRUE(Win32QueryControlColours(readOnly, &text, &back));
  EXPECT_EQ(text, RGB(0, 0, 255));
  EXPECT_EQ(back, RGB(255, 255, 0));
  ASSERT_TRUE(Win32QueryControlColours(editable, &text, &back));  // WM_CTLCOLOREDIT: the defaults
  EXPECT_EQ(back, GetSysColor(COLOR_WINDOW));

  HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD, 0, 60, 200, 200, parent, (HMENU)3, nullptr, nullptr);
  TVINSERTSTRUCTA insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = (LPSTR) "Active";
  // ColourProc picks items by this data value, not by their text, which is the same for both.
  insert.item.lParam = 7;
  HTREEITEM active = (HTREEITEM)SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&insert);
  insert.item.lParam = 8;
  HTREEITEM plain = (HTREEITEM)SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&insert);
  Win32ItemLook look;
  ASSERT_TRUE(Win32QueryItemLook(tree, (DWORD_PTR)active, &look));
  EXPECT_TRUE(look.hasFont);
  EXPECT_EQ(look.font.lfWeight, FW_BOLD);
  EXPECT_EQ(look.text, RGB(128, 0, 0));
  // look still holds the first item's font flag, so the query has to reset it for an item without
  // a font of its own.
  ASSERT_TRUE(Win32QueryItemLook(tree, (DWORD_PTR)plain, &look));
  EXPECT_FALSE(look.hasFont);
  DestroyWindow(parent);
}

// A list view's parent colouring the cells of rows with item data 1 one by one, the others whole.
LRESULT CALLBACK CellColourProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && ((NMHDR*)lParam)->code == NM_CUSTOMDRAW) {
    auto* draw = (NMLVCUSTOMDRAW*)lParam;
    // Without this answer the row and cell stages below would not be sent.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      // Set for every row before the choice of stage: rows coloured whole show it, and rows
      // coloured by cell replace it at the cell stage.
      draw->clrTextBk = RGB(1, 1, 1);
      // The answer for data 1 asks for one more message per cell of that row.
      return draw->nmcd.lItemlParam == 1 ? CDRF_NOTIFYSUBITEMDRAW : CDRF_DODEFAULT;
    }
    // The cell stage is the item stage with the CDDS_SUBITEM bit added, so the comparison with the
    // plain item stage above does not match it.
    if (draw->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
      // The column number shows in the colour: column 0 gives red 0 and column 2 gives red 20.
      draw->clrTextBk = RGB(10 * draw->iSubItem, 0, 0);
      if (draw->iSubItem == 1) draw->clrText = RGB(0, 200, 0);
    }
    return CDRF_DODEFAULT;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(Win32Input, AListViewsParentMayColourEachCellOfARow) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CellColourProc;
  wc.lpszClassName = "TestCellColours";
  RegisterClassA(&wc);
  HWND parent = CreateWindowExA(0, "TestCellColours", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 200, 200, parent, (HMENU)4, nullptr,
                              nullptr);
  for (LPARAM data : {LPARAM(1), LPARAM(2)}) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // A position past the end appends the row. Data 1 asks for position 1 in an empty list and
    // becomes row 0; data 2 becomes row 1.
    item.iItem = int(data);
    item.pszText = (LPSTR) "row";
    item.lParam = data;
    SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item);
  }
  struct Case {
    int item, subItem;
    bool perCell;
    COLORREF background;
  } const cases[] = {{0, 0, true, RGB(0, 0, 0)}, {0, 2, true, RGB(20, 0, 0)}, {1, 2, false, RGB(1, 1, 1)}};
  // Row 0 has data 1 and answers with cell colours; row 1 has data 2 and gives its row colour for
  // column 2 as well.
  for (const Case& c : cases) {
    Win32ItemLook look{};
    ASSERT_TRUE(Win32QueryCellLook(list, c.item, c.subItem, &look));
    EXPECT_EQ(look.perCell, c.perCell) << c.item << " " << c.subItem;
    EXPECT_EQ(look.background, c.background) << c.item << " " << c.subItem;
  }
  Win32ItemLook look{};
  ASSERT_TRUE(Win32QueryCellLook(list, 0, 1, &look));
  EXPECT_EQ(look.text, RGB(0, 200, 0));
  // Asking for the row stops before the cell stage, so the colour is the row's own while perCell
  // still tells that its cells may differ.
  ASSERT_TRUE(Win32QueryItemLook(list, 0, &look));  // the row alone
  EXPECT_TRUE(look.perCell);
  EXPECT_EQ(look.background, RGB(1, 1, 1));
  // The parent is no list view and has no cells to describe.
  EXPECT_FALSE(Win32QueryCellLook(parent, 0, 0, &look));
  DestroyWindow(parent);
}

}  // namespace

namespace {

// Notes each reported change and plays the desktop: when the message loop runs dry, it posts a
// close message to the chosen window, which lets the test's loop end.
class RecordingObserver : public Win32WindowObserver {
 public:
  void OnWindowChanged(HWND window, Win32WindowChange change) override { m_changes.emplace_back(window, change); }
  void WaitForInput(DWORD) override {
    // A desktop event arrives: the person closes the window.
    ++m_waits;
    PostMessageA(m_closeOnWait, WM_CLOSE, 0, 0);
  }
  bool IsInteractive() const override { return false; }
  // Tells whether the pair was reported at some time; it says nothing about order or how often.
  bool Saw(HWND window, Win32WindowChange change) const {
    return std::find(m_changes.begin(), m_changes.end(), std::make_pair(window, change)) != m_changes.end();
  }
  // Handles are kept for comparison alone, so they may stay here after their windows are gone.
  std::vector<std::pair<HWND, Win32WindowChange>> m_changes;
  // Has to be set before the loop waits for the first time; the close message goes to this window.
  HWND m_closeOnWait = nullptr;
  int m_waits = 0;
};

TEST(Win32Observer, SeesTheWindowModelChangeAndFeedsTheLoop) {
  RecordingObserver observer;
  // Set before the first window is made, as the Created change could not be seen otherwise.
  Win32SetWindowObserver(&observer);
  struct Quit {
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
      // Closing leads here through the default procedure, which destroys the window; the 4 then
      // becomes the exit code of the loop.
      if (m == WM_DESTROY) PostQuitMessage(4);
      return DefWindowProcA(w, m, wp, lp);
    }
  };
  WNDCLASSA wc{};
  wc.lpfnWndProc = Quit::Proc;
  wc.lpszClassName = "TestObserved";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "TestObserved", "a", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                           nullptr);
  HWND list = CreateWindowExA(0, WC_LISTBOXA, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, w, (HMENU)1, nullptr, nullptr);
  // The window was created hidden, so this call brings both the Shown and the Activated change.
  ShowWindow(w, SW_SHOW);
  SetWindowTextA(w, "b");
  MoveWindow(w, 10, 10, 200, 200, TRUE);
  SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)"item");
  EXPECT_TRUE(observer.Saw(w, Win32WindowChange::Created));
  EXPECT_TRUE(observer.Saw(w, Win32WindowChange::Shown));
  EXPECT_TRUE(observer.Saw(w, Win32WindowChange::Text));
  EXPECT_TRUE(observer.Saw(w, Win32WindowChange::Moved));
  EXPECT_TRUE(observer.Saw(w, Win32WindowChange::Activated));
  // Adding a list item is reported for the list box itself, not for its parent.
  EXPECT_TRUE(observer.Saw(list, Win32WindowChange::Content));
  // An empty queue on the presenter's thread waits through the observer.
  observer.m_closeOnWait = w;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
  // The whole chain worked: empty queue, WaitForInput, WM_CLOSE, destruction, WM_DESTROY and the
  // quit code 4.
  EXPECT_EQ(msg.wParam, 4u);
  EXPECT_GE(observer.m_waits, 1);
  EXPECT_TRUE(observer.Saw(w, Win32WindowChange::Destroyed));
  EXPECT_TRUE(observer.Saw(list, Win32WindowChange::Destroyed));
  // The observer is a local object, so it has to be taken out before the test returns.
  Win32SetWindowObserver(nullptr);
}

}  // namespace

namespace {

// MDI children need DefMDIChildProcA in place of DefWindowProcA; it works with the client window
// on activation and closing.
LRESULT CALLBACK MdiChildProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefMDIChildProcA(w, m, wp, lp); }

TEST(Win32Mdi, ClientCreatesActivatesAndDestroysChildren) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = MdiChildProc;
  wc.lpszClassName = "TestMdiChild";
  RegisterClassA(&wc);
  HWND frame = CreateWindowExA(0, "Static", "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800, 600, nullptr,
                               nullptr, nullptr, nullptr);
  // The second value is the id of the first child; later children count up from it, here 50000 and
  // 50001.
  CLIENTCREATESTRUCT ccs{nullptr, 50000};
  HWND client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
                                0, 800, 560, frame, (HMENU)1, nullptr, &ccs);
  ASSERT_NE(client, nullptr);
  // With no child yet, the client answers a null handle.
  EXPECT_EQ(SendMessageA(client, WM_MDIGETACTIVE, 0, 0), 0);
  MDICREATESTRUCTA mdi{"TestMdiChild", "one", nullptr, 0, 0, 200, 100, 0, 7};
  HWND one = (HWND)SendMessageA(client, WM_MDICREATE, 0, (LPARAM)&mdi);
  mdi.szTitle = "two";
  HWND two = (HWND)SendMessageA(client, WM_MDICREATE, 0, (LPARAM)&mdi);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(GetDlgCtrlID(one), 50000);
  EXPECT_EQ(GetDlgCtrlID(two), 50001);
  EXPECT_EQ((HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0), two);
  SendMessageA(two, WM_CLOSE, 0, 0);  // DefMDIChildProc asks the client to destroy it
  EXPECT_FALSE(IsWindow(two));
  // Closing the active child passes the activation to the one that is left.
  EXPECT_EQ((HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0), one);
  // Takes the client and the remaining child along.
  DestroyWindow(frame);
}

// Look-ups of many windows in turn (more than a thread remembers), with one
// window destroyed and one subclassed in between, always answer the window
// as it is now.
LRESULT CALLBACK AnswerSeven(HWND, UINT message, WPARAM, LPARAM) { return message == WM_USER ? 7 : 0; }

TEST(Win32Window, LookUpsOfManyWindowsInTurnSeeDestructionAndSubclassing) {
  RegisterLoggingClass();
  HWND windows[6];
  for (int i = 0; i < 6; ++i) {
    windows[i] = CreateWindowExA(0, "TestLogging", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_TRUE(IsWindow(windows[i]));
    // Values start at 1, because 0 is what a destroyed window answers below.
    SetWindowLongPtrA(windows[i], GWLP_USERDATA, i + 1);
  }
  // Goes round the windows several times, so that a look-up finds its window again after the
  // others have been asked in between.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GetWindowLongPtrA(windows[i], GWLP_USERDATA), i + 1);
  }
  GetWindowLongPtrA(windows[2], GWLP_USERDATA);  // remembered just before it goes
  DestroyWindow(windows[2]);
  EXPECT_FALSE(IsWindow(windows[2]));
  // The handle was looked up just before the destruction, so an answer of 3 would mean that a
  // remembered entry outlived its window.
  EXPECT_EQ(GetWindowLongPtrA(windows[2], GWLP_USERDATA), 0);
  // Sent before the subclassing, so the old procedure has just been used for this window when it
  // is replaced.
  EXPECT_EQ(SendMessageA(windows[1], WM_USER, 0, 0), 0);
  SetWindowLongPtrA(windows[1], GWLP_WNDPROC, (LONG_PTR)AnswerSeven);
  EXPECT_EQ(SendMessageA(windows[1], WM_USER, 0, 0), 7);
  for (int i = 0; i < 6; ++i) {
    if (i == 2) continue;
    EXPECT_EQ(GetWindowLongPtrA(windows[i], GWLP_USERDATA), i + 1) << i;
  }
  // Puts the logging procedure back, so the window is destroyed by the procedure it was created
  // with.
  SetWindowLongPtrA(windows[1], GWLP_WNDPROC, (LONG_PTR)LoggingProc);
  for (int i = 0; i < 6; ++i) {
    if (i != 2) DestroyWindow(windows[i]);
  }
}

}  // namespace

// A deferred set places its windows only at its end, each as SetWindowPos
// would; a window that does not exist ends the set.
TEST(Win32Window, DeferredPositionsArePlacedTogetherAtTheEnd) {
  HWND parent = CreateWindowExA(0, "Static", "parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr, nullptr, nullptr,
                                nullptr);
  HWND first = CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 10, 10, parent, (HMENU)1, nullptr, nullptr);
  HWND second = CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 10, 10, parent, (HMENU)2, nullptr, nullptr);
  HDWP positions = BeginDeferWindowPos(2);
  ASSERT_NE(positions, nullptr);
  // Adding to a set may move it, so the returned handle replaces the old one for the next call.
  positions = DeferWindowPos(positions, first, nullptr, 5, 6, 70, 80, SWP_NOZORDER);
  // With SWP_NOSIZE the 40 and 0 are ignored; the window just moves to 9,90.
  positions = DeferWindowPos(positions, second, nullptr, 9, 90, 40, 0, SWP_NOZORDER | SWP_NOSIZE);
  ASSERT_NE(positions, nullptr);
  RECT rect{};
  GetWindowRect(first, &rect);
  EXPECT_EQ(rect.right - rect.left, 10);  // nothing moves before the end
  EXPECT_TRUE(EndDeferWindowPos(positions));
  // A client rectangle starts at 0,0, so right and bottom are the width and height.
  GetClientRect(first, &rect);
  EXPECT_EQ(rect.right, 70);
  EXPECT_EQ(rect.bottom, 80);
  POINT corner{0, 0};
  // Turns the child's own corner into parent coordinates, which is its position in the parent.
  MapWindowPoints(second, parent, &corner, 1);
  EXPECT_EQ(corner.x, 9);
  EXPECT_EQ(corner.y, 90);
  GetClientRect(second, &rect);
  EXPECT_EQ(rect.right, 10);  // SWP_NOSIZE kept the size

  HWND gone = CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 10, 10, parent, (HMENU)3, nullptr, nullptr);
  DestroyWindow(gone);
  positions = BeginDeferWindowPos(1);
  // A null result means that the set is over; there is no handle left to end, and ending null
  // fails.
  EXPECT_EQ(DeferWindowPos(positions, gone, nullptr, 0, 0, 1, 1, SWP_NOZORDER), nullptr);
  EXPECT_FALSE(EndDeferWindowPos(nullptr));
  DestroyWindow(parent);
}

TEST(Win32Keyboard, AVirtualKeyMapsToItsUnshiftedCharacterOnAUsLayout) {
  struct Case {
    UINT key;
    UINT character;
  };
  // Letters answer their capital, digits on the number pad answer the same character as the plain
  // digit, and keys without a character, such as Shift, answer 0.
  for (const Case& c : {Case{'A', 'A'}, Case{'Z', 'Z'}, Case{'7', '7'}, Case{VK_NUMPAD0 + 3, '3'},
                        Case{VK_SPACE, ' '}, Case{VK_RETURN, '\r'}, Case{0xBA, ';'}, Case{0xDE, '\''},
                        Case{VK_DIVIDE, '/'}, Case{VK_SHIFT, 0}, Case{0x70 /* F1 */, 0}}) {
    EXPECT_EQ(MapVirtualKeyA(c.key, MAPVK_VK_TO_CHAR), c.character) << c.key;
  }
  // No scan codes are kept: the other map types answer 0.
  EXPECT_EQ(MapVirtualKeyA('A', MAPVK_VK_TO_VSC), 0u);
}

TEST(Win32Window, SizingKeepsASizableWindowWithinTheTrackSizesItAnswers) {
  struct Limited {
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
      // The window is asked for its limits while it is being sized, and the procedure writes them
      // into the structure behind lParam.
      if (message == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{200, 100};
        info->ptMaxTrackSize = POINT{400, 0};  // 0: no greatest height
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    }
  };
  WNDCLASSA wc{};
  wc.lpfnWndProc = Limited::Proc;
  wc.lpszClassName = "TestTrackSizes";
  RegisterClassA(&wc);
  // WS_THICKFRAME is what makes a window sizable. The second window has the same procedure without
  // that style, so its limits do not apply.
  HWND sizable = CreateWindowExA(0, "TestTrackSizes", "", WS_POPUP | WS_THICKFRAME, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  HWND fixed = CreateWindowExA(0, "TestTrackSizes", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  const auto size = [](HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return std::make_pair(int(rect.right - rect.left), int(rect.bottom - rect.top));
  };
  // 50 by 50 lies below both lower limits and is raised to 200 by 100.
  MoveWindow(sizable, 0, 0, 50, 50, FALSE);
  EXPECT_EQ(size(sizable), std::make_pair(200, 100));
  // The width is cut from 900 to 400, while the height stays 900 because its upper limit is 0.
  MoveWindow(sizable, 0, 0, 900, 900, FALSE);
  EXPECT_EQ(size(sizable), std::make_pair(400, 900));
  MoveWindow(fixed, 0, 0, 50, 50, FALSE);
  EXPECT_EQ(size(fixed), std::make_pair(50, 50));
  DestroyWindow(sizable);
  DestroyWindow(fixed);
}

TEST(Win32Region, CombinedRectanglesGiveTheirKindAndAWindowKeepsACopyOfItsRegion) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 0, 15, 10);
  // CombineRgn writes into an existing region, so an empty one is made first to take the results.
  HRGN result = CreateRectRgn(0, 0, 0, 0);
  // Adds up the rectangles that make up a region. The sum is the true area as long as those
  // rectangles do not overlap.
  const auto area = [](HRGN region) {
    std::vector<RECT> rects;
    EXPECT_TRUE(Win32GetRegionRects(region, rects));
    long sum = 0;
    for (const RECT& r : rects) sum += (r.right - r.left) * (r.bottom - r.top);
    return sum;
  };
  EXPECT_EQ(area(result), 0);
  EXPECT_EQ(CombineRgn(result, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(area(result), 150);  // the overlap counted once
  EXPECT_EQ(CombineRgn(result, a, b, RGN_AND), SIMPLEREGION);
  // The regions share x from 5 to 10 over a height of 10, which is 50.
  EXPECT_EQ(area(result), 50);
  EXPECT_EQ(CombineRgn(result, a, b, RGN_DIFF), SIMPLEREGION);
  EXPECT_EQ(area(result), 50);
  EXPECT_EQ(CombineRgn(result, a, b, RGN_XOR), COMPLEXREGION);
  // Two separate strips remain, x from 0 to 5 and from 10 to 15, of 50 each.
  EXPECT_EQ(area(result), 100);
  EXPECT_EQ(CombineRgn(result, a, a, RGN_DIFF), NULLREGION);
  EXPECT_EQ(CombineRgn(result, a, nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_EQ(CombineRgn(result, a, b, 9), RGN_ERROR);
  // A brush handle forced into the region type has to be refused by the kind of object behind it.
  EXPECT_EQ(CombineRgn(result, a, reinterpret_cast<HRGN>(GetStockObject(WHITE_BRUSH)), RGN_OR), RGN_ERROR);

  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "TestRegion";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "TestRegion", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HRGN kept = CreateRectRgn(0, 0, 0, 0);
  // A window without a region of its own answers RGN_ERROR, so that result does not point to a bad
  // handle here.
  EXPECT_EQ(GetWindowRgn(window, kept), RGN_ERROR);
  EXPECT_EQ(SetWindowRgn(window, b, FALSE), 1);  // the window owns and deletes b
  std::vector<RECT> gone;
  EXPECT_FALSE(Win32GetRegionRects(b, gone));
  // Copies the window's region into kept, which remains the test's own object.
  EXPECT_EQ(GetWindowRgn(window, kept), SIMPLEREGION);
  EXPECT_EQ(area(kept), 100);
  // A null region takes the old one away, and the window is back in the state checked at the
  // start.
  SetWindowRgn(window, nullptr, FALSE);
  EXPECT_EQ(GetWindowRgn(window, kept), RGN_ERROR);
  DestroyWindow(window);
  // b is left out because the window took it over. kept is a copy and can still be deleted after
  // the window is gone.
  for (HRGN region : {a, result, kept}) EXPECT_TRUE(DeleteObject(region));
}
