// Dialogs from templates: message order, the modal loop, keyboard navigation
// and the item helpers.

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by the dialog procedures, which are plain callbacks and cannot reach a test's locals.
// Entries stay from one test to the next, so each test clears the log before the part it measures.
std::vector<std::string> g_log;

// The order of the items matters: it is the tab order, and it bounds the radio group. WS_GROUP on
// 1002 opens the group and WS_GROUP on IDOK closes it, which leaves 1002 and 1003 as the pair that
// excludes each other. The edit control 1000 comes first and so takes the initial focus. Tests
// that need a shown dialog pass WS_VISIBLE as extraStyle.
Win32DialogTemplate SmallDialog(DWORD extraStyle = 0) {
  Win32DialogTemplate t;
  t.caption = "Small";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | extraStyle;
  t.cx = 200;
  t.cy = 100;
  t.items = {
      {1000, "Edit", "", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 10, 10, 100, 12},
      {1001, "Button", "Check", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 30, 60, 10},
      {1002, "Button", "A", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 10, 45, 40, 10},
      {1003, "Button", "B", WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 60, 45, 40, 10},
      {IDOK, "Button", "OK", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 90, 80, 50, 14},
      {IDCANCEL, "Button", "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 145, 80, 50, 14},
  };
  return t;
}

// Answers null for every other message, which keeps it out of the log. Adding a case here changes
// the exact sequences that the tests expect.
const char* Name(UINT message) {
  switch (message) {
    case WM_SETFONT: return "WM_SETFONT";
    case WM_INITDIALOG: return "WM_INITDIALOG";
    case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
    case WM_ACTIVATE: return "WM_ACTIVATE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_NCDESTROY: return "WM_NCDESTROY";
    case WM_COMMAND: return "WM_COMMAND";
    default: return nullptr;
  }
}

// Logs the message name first and the details after it, so a click on OK leaves "WM_COMMAND"
// followed by "command 1". The results 11 and 22 differ from the button ids 1 and 2, which lets a
// test tell the value given to EndDialog from the id of the button.
INT_PTR CALLBACK LoggingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const char* name = Name(message)) g_log.push_back(name);
  if (message == WM_INITDIALOG) {
    g_log.push_back("param " + std::to_string(lParam));
    g_log.push_back(GetDlgItem(dialog, IDCANCEL) ? "children exist" : "no children");
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    g_log.push_back("command " + std::to_string(LOWORD(wParam)));
    EndDialog(dialog, LOWORD(wParam) == IDOK ? 11 : 22);
    return TRUE;
  }
  if (message == WM_TIMER) {
    // Timers repeat, so this one is stopped before the click. BM_CLICK makes the button send its
    // own WM_COMMAND, and the dialog ends by the same route as with a user's click.
    KillTimer(dialog, wParam);
    SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    return TRUE;
  }
  return FALSE;
}

TEST(Win32Dialog, CreationAndDestructionSendMessagesInOrder) {
  g_log.clear();
  Win32DialogTemplate t = SmallDialog(WS_VISIBLE);
  HWND dialog = CreateDialogIndirectParamA(nullptr, &t, nullptr, LoggingDialogProc, 77);
  ASSERT_NE(dialog, nullptr);
  std::vector<std::string> expected{"WM_SETFONT",    "WM_INITDIALOG", "param 77",
                                    "children exist", "WM_SHOWWINDOW", "WM_ACTIVATE",
                                    "WM_COMMAND" /* EN_SETFOCUS */};
  EXPECT_EQ(g_log, expected);
  // TRUE from WM_INITDIALOG gives the first tab stop the focus.
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1000));
  char cls[16];
  GetClassNameA(dialog, cls, sizeof cls);
  EXPECT_STREQ(cls, "#32770");

  // Emptied so that the comparison below covers the messages of the destruction alone.
  g_log.clear();
  DestroyWindow(dialog);
  EXPECT_EQ(g_log, (std::vector<std::string>{"WM_ACTIVATE", "WM_COMMAND" /* EN_KILLFOCUS */, "WM_DESTROY",
                                             "WM_NCDESTROY"}));
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST(Win32Dialog, ModalLoopEndsWithEndDialogsResultAndReenablesTheOwner) {
  HWND owner = CreateWindowExA(0, "Static", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
  // Stores the template under an id, which is how DialogBoxParamA finds it below. The id 9999 is
  // never registered in this test and stands for the missing template.
  Win32RegisterDialogTemplate(MAKEINTRESOURCEA(4711), SmallDialog());
  struct Driver {
    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
      if (message == WM_INITDIALOG) {
        g_log.push_back(IsWindowEnabled(GetWindow(dialog, GW_OWNER)) ? "owner enabled" : "owner disabled");
        SetTimer(dialog, 1, 10, nullptr);  // the test drives the dialog from its loop
      }
      return LoggingDialogProc(dialog, message, wParam, lParam);
    }
  };
  g_log.clear();
  // Does not return until the dialog has ended. The timer set in Driver::Proc gets it there:
  // WM_TIMER clicks OK, the handler logs "command 1", and EndDialog supplies the 11.
  INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(4711), owner, Driver::Proc, 5);
  EXPECT_EQ(result, 11);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "command 1"), g_log.end());
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  // Searches by class and caption, so a dialog that was ended but not destroyed would be found.
  EXPECT_EQ(FindWindowA("#32770", "Small"), nullptr);

  // Ended during WM_INITDIALOG: never shown, the loop does not run.
  struct Immediate {
    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM, LPARAM) {
      if (message == WM_INITDIALOG) EndDialog(dialog, 99);
      if (message == WM_SHOWWINDOW) g_log.push_back("shown");
      return FALSE;
    }
  };
  g_log.clear();
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(4711), owner, Immediate::Proc, 0), 99);
  EXPECT_TRUE(g_log.empty());
  // The answer is -1 and not 99, which shows that Immediate::Proc never got to end a dialog.
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(9999), owner, Immediate::Proc, 0), -1);
  DestroyWindow(owner);
}

TEST(Win32Dialog, NestedModalDialogsReturnTheirOwnResults) {
  struct Outer {
    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM, LPARAM) {
      // Posted rather than sent, so the inner dialog opens from the outer one's running modal loop
      // and not while the outer one is still being created.
      if (message == WM_INITDIALOG) PostMessageA(dialog, WM_USER + 1, 0, 0);
      if (message == WM_USER + 1) {
        Win32DialogTemplate t = SmallDialog();
        struct Inner {
          static INT_PTR CALLBACK Proc(HWND inner, UINT m, WPARAM, LPARAM) {
            if (m == WM_INITDIALOG) PostMessageA(inner, WM_USER + 2, 0, 0);
            if (m == WM_USER + 2) EndDialog(inner, 2);
            return FALSE;
          }
        };
        INT_PTR inner = DialogBoxIndirectParamA(nullptr, &t, dialog, Inner::Proc, 0);
        // Runs after the inner loop has returned, when the outer dialog, as owner, must accept
        // input again.
        g_log.push_back(IsWindowEnabled(dialog) ? "outer enabled" : "outer disabled");
        // The sum carries both results: the inner dialog ends with 2, so the outer one answers 100
        // + 2 = 102. A mix-up of the two loops would give another number.
        EndDialog(dialog, 100 + inner);
        return TRUE;
      }
      return FALSE;
    }
  };
  g_log.clear();
  Win32DialogTemplate t = SmallDialog();
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, nullptr, Outer::Proc, 0), 102);
  EXPECT_EQ(g_log, std::vector<std::string>{"outer enabled"});
}

// Builds the key message by hand, so the tests can pass it straight to IsDialogMessageA without a
// message queue.
MSG Key(HWND window, WPARAM key) { return MSG{window, WM_KEYDOWN, key, 0, 0, {0, 0}}; }

// Takes clicks only, so the edit control's focus notifications stay out of the log. It never ends
// the dialog, which lets one dialog receive both Enter and Escape. The comparison in the return
// gives TRUE for WM_INITDIALOG alone, and that lets the dialog set the first focus.
INT_PTR CALLBACK CommandLogger(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) g_log.push_back("command " + std::to_string(LOWORD(wParam)));
  return message == WM_INITDIALOG;
}

TEST(Win32Dialog, IsDialogMessageMovesFocusAndMapsEnterAndEscape) {
  g_log.clear();
  Win32DialogTemplate t = SmallDialog(WS_VISIBLE);
  HWND dialog = CreateDialogIndirectParamA(nullptr, &t, nullptr, CommandLogger, 0);
  HWND edit = GetDlgItem(dialog, 1000);
  ASSERT_EQ(GetFocus(), edit);
  MSG tab = Key(edit, VK_TAB);
  EXPECT_TRUE(IsDialogMessageA(dialog, &tab));
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1001));
  // Shift is held for this one message only; left down, it would turn later Tabs around as well.
  Win32SetKeyDown(VK_SHIFT, true);
  MSG back = Key(GetFocus(), VK_TAB);
  IsDialogMessageA(dialog, &back);
  Win32SetKeyDown(VK_SHIFT, false);
  EXPECT_EQ(GetFocus(), edit);

  g_log.clear();
  // The focus is in the edit control, so Enter goes to the default button, IDOK (1), and Escape to
  // IDCANCEL (2).
  MSG enter = Key(edit, VK_RETURN);
  IsDialogMessageA(dialog, &enter);
  MSG escape = Key(edit, VK_ESCAPE);
  IsDialogMessageA(dialog, &escape);
  EXPECT_EQ(g_log, (std::vector<std::string>{"command 1", "command 2"}));

  // This window is neither the dialog nor one of its children. Its key must be left alone, and
  // FALSE tells a message loop to dispatch it as usual.
  HWND other = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  MSG foreign = Key(other, VK_TAB);
  EXPECT_FALSE(IsDialogMessageA(dialog, &foreign));
  DestroyWindow(other);
  DestroyWindow(dialog);
}

TEST(Win32Dialog, ItemHelpersReadAndWriteControls) {
  Win32DialogTemplate t = SmallDialog();
  HWND dialog = CreateDialogIndirectParamA(nullptr, &t, nullptr, LoggingDialogProc, 0);
  struct Case {
    const char* text;
    BOOL isSigned;
    BOOL translated;
    UINT value;
  };
  // Leading blanks are skipped, but trailing letters and a sign in unsigned mode are refused. The
  // limits are those of 32 bits: 4294967295 is the largest unsigned value, and 2147483648 is one
  // above the largest signed one. A refusal gives 0, so only the flag tells it from a real zero.
  const Case cases[] = {{"42", TRUE, TRUE, 42},        {"  -7", TRUE, TRUE, (UINT)-7}, {"-7", FALSE, FALSE, 0},
                        {"12x", TRUE, FALSE, 0},        {"", TRUE, FALSE, 0},          {"4294967295", FALSE, TRUE, 4294967295u},
                        {"4294967296", FALSE, FALSE, 0}, {"2147483648", TRUE, FALSE, 0}};
  for (const Case& c : cases) {
    SetDlgItemTextA(dialog, 1000, c.text);
    // Neither TRUE nor FALSE, so a call that leaves the flag unwritten is noticed.
    BOOL translated = 2;
    EXPECT_EQ(GetDlgItemInt(dialog, 1000, &translated, c.isSigned), c.value) << c.text;
    EXPECT_EQ(translated, c.translated) << c.text;
  }
  SetDlgItemInt(dialog, 1000, (UINT)-12, TRUE);
  char text[8];
  EXPECT_EQ(GetDlgItemTextA(dialog, 1000, text, sizeof text), 3u);
  EXPECT_STREQ(text, "-12");
  // The buffer still holds "-12" here, so the empty string below shows that a missing control
  // clears it.
  EXPECT_EQ(GetDlgItemTextA(dialog, 4444, text, sizeof text), 0u);
  EXPECT_STREQ(text, "");

  CheckDlgButton(dialog, 1001, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1001), (UINT)BST_CHECKED);
  SendDlgItemMessageA(dialog, 1002, BM_CLICK, 0, 0);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1002), (UINT)BST_CHECKED);
  SendDlgItemMessageA(dialog, 1003, BM_CLICK, 0, 0);  // the group's other button unchecks
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1002), (UINT)BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1003), (UINT)BST_CHECKED);
  CheckRadioButton(dialog, 1002, 1003, 1002);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1003), (UINT)BST_UNCHECKED);

  // Written through the 32-bit index and read through the pointer-sized one: both name the same
  // slot, and -1 must keep its sign when widened.
  SetWindowLongA(dialog, DWL_MSGRESULT, -1);
  EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_MSGRESULT), -1);
  // Dialog units are quarters of the base width and eighths of the base height. A rectangle of 4
  // by 8 therefore gives the base units themselves, 6 by 13 pixels.
  RECT r{0, 0, 4, 8};
  MapDialogRect(dialog, &r);
  EXPECT_EQ(r.right, 6);
  EXPECT_EQ(r.bottom, 13);
  DestroyWindow(dialog);
}

TEST(Win32Dialog, ClonedDialogClassesKeepTheDialogProcedure) {
  WNDCLASSA wc;
  ASSERT_TRUE(GetClassInfoA(nullptr, "#32770", &wc));
  EXPECT_EQ(wc.cbWndExtra, DLGWINDOWEXTRA);
  // A name of this test's own: the program's start-up registers the editor's dialog classes.
  wc.lpszClassName = "QuillClonedDialogClass";
  ASSERT_NE(RegisterClassA(&wc), 0);
  EXPECT_EQ(RegisterClassA(&wc), 0);  // the name is taken
  Win32DialogTemplate t = SmallDialog(WS_VISIBLE);
  t.className = "QuillClonedDialogClass";
  g_log.clear();
  HWND dialog = CreateDialogIndirectParamA(nullptr, &t, nullptr, LoggingDialogProc, 1);
  ASSERT_NE(dialog, nullptr);
  // Entry 0 is WM_SETFONT, which comes before WM_INITDIALOG.
  EXPECT_EQ(g_log[1], "WM_INITDIALOG");
  // WM_CLOSE becomes IDCANCEL for the dialog procedure.
  g_log.clear();
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  // Entry 0 is the "WM_COMMAND" name and entry 1 the detail line, with IDCANCEL being 2.
  EXPECT_EQ(g_log[1], "command 2");
  DestroyWindow(dialog);
  // Comes after DestroyWindow, because a class with a living window cannot be unregistered. It
  // frees the name, so that the test can run again in the same process.
  UnregisterClassA("QuillClonedDialogClass", nullptr);
}

}  // namespace
