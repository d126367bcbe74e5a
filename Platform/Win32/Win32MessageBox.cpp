// MessageBoxA: a real "#32770" dialog with a text and one button per answer,
// answered by the test hook, by a person through the presenter, or headless
// by its default button.

#include "Platform/Win32/Win32Window.h"

#include "Platform/Win32/Win32WindowManager.h"

#include <algorithm>
#include <cstdio>

using namespace Win32Internal;

namespace {

struct BoxHook {
  std::mutex lock;
  Win32MessageBoxHook hook = nullptr;
  void* context = nullptr;
};

// Allocated once and never freed, so a box shown while statics are being destroyed still finds a
// live mutex.
BoxHook& TheHook() {
  static BoxHook* hook = new BoxHook;
  return *hook;
}

struct Button {
  int id;
  const char* text;
};

// The order counts twice: BoxTemplate lays the buttons out from left to right in it, and
// DefaultAnswer indexes into it. The list is never empty, because an unknown type falls back to
// OK; DefaultAnswer relies on that when it computes size() - 1.
std::vector<Button> ButtonsOf(UINT type) {
  std::vector<Button> buttons;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}; break;
    case MB_YESNOCANCEL: buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}; break;
    case MB_YESNO: buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}}; break;
    case MB_RETRYCANCEL: buttons = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}; break;
    case MB_CANCELTRYCONTINUE:
      buttons = {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
      break;
    default: buttons = {{IDOK, "OK"}}; break;
  }
  if (type & MB_HELP) buttons.push_back({IDHELP, "Help"});
  return buttons;
}

// The default-button field counts in steps of 0x100, so the shift gives a zero-based index:
// MB_YESNO | MB_DEFBUTTON2 gives 1, which is IDNO. An index beyond the last button is clamped to
// the last one.
int DefaultAnswer(UINT type) {
  std::vector<Button> buttons = ButtonsOf(type);
  size_t index = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
  return buttons[index].id;
}

// Lives on the stack of MessageBoxA while the box keeps a bare pointer to it in DWLP_USER, so the
// box must not outlive that call.
struct BoxData {
  UINT type;
};

INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(box, DWLP_USER, lParam);
      auto* data = (BoxData*)lParam;
      int answer = DefaultAnswer(data->type);
      SendMessageA(box, DM_SETDEFID, (WPARAM)answer, 0);
      // FALSE from WM_INITDIALOG means by convention that the procedure has settled the focus
      // itself, here by recording the default button.
      if (DialogInfo* info = DialogOf(box)) info->lastFocus = GetDlgItem(box, answer);
      return FALSE;
    }
    case WM_COMMAND: {
      // BN_CLICKED is 0, so the IDCANCEL command of the Escape key, whose high word is 0 too,
      // passes this test like a real click.
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      int id = LOWORD(wParam);
      auto* data = (BoxData*)GetWindowLongPtrA(box, DWLP_USER);
      if (id == IDCANCEL && !GetDlgItem(box, IDCANCEL)) {
        // Escape or close: an OK-only box answers OK; others without Cancel ignore it.
        if ((data->type & MB_TYPEMASK) == MB_OK) EndDialog(box, IDOK);
        return TRUE;
      }
      // An id without a control in this box is swallowed, so the box can't end with an answer it
      // did not offer.
      if (GetDlgItem(box, id)) EndDialog(box, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

Win32DialogTemplate BoxTemplate(LPCSTR text, LPCSTR caption, UINT type) {
  Win32DialogTemplate t;
  t.caption = caption ? caption : "Error";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | WS_VISIBLE;
  if (type & MB_SYSTEMMODAL) t.style |= DS_SYSMODAL;
  if (type & (MB_TOPMOST | MB_SYSTEMMODAL)) t.exStyle |= WS_EX_TOPMOST;
  // Size from the text: longest line and line count, in dialog units.
  std::string body = text ? text : "";
  size_t longest = 0, lines = 1, current = 0;
  for (char c : body) {
    if (c == '\n') {
      ++lines;
      current = 0;
    } else if (((unsigned char)c & 0xC0) != 0x80) {
      // UTF-8 continuation bytes are skipped, so a two-byte letter widens the line by one
      // character, not two.
      longest = std::max(longest, ++current);
    }
  }
  std::vector<Button> buttons = ButtonsOf(type);
  // Thirty characters with OK and Cancel give a text width of 128, a button row of 116 and a box
  // width of max(148, 124) = 148. The caps of 320 units and 40 lines keep the sizes well inside a
  // short.
  int textWidth = (int)std::min<size_t>(longest * 4 + 8, 320);
  int buttonsWidth = (int)buttons.size() * 54 + 8;
  int width = std::max(textWidth + 20, buttonsWidth + 8);
  int textHeight = (int)std::min<size_t>(lines, 40) * 8 + 4;
  t.cx = (short)width;
  t.cy = (short)(textHeight + 40);
  t.items.push_back(Win32DialogItem{0xFFFF, "Static", body, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 10, 10,
                                    (short)textWidth, (short)textHeight});
  // Right-aligns the row: at width 148 two buttons start at 40 and 94, and the last ends at 144, 4
  // units from the edge.
  int x = width - buttonsWidth + 8;
  int defaultId = DefaultAnswer(type);
  for (const Button& b : buttons) {
    DWORD style = WS_VISIBLE | WS_TABSTOP | (b.id == defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    if (&b == &buttons.front()) style |= WS_GROUP;
    t.items.push_back(Win32DialogItem{(WORD)b.id, "Button", b.text, style, 0, (short)x, (short)(textHeight + 18),
                                      50, 14});
    x += 54;
  }
  return t;
}

}  // namespace

void Win32SetMessageBoxHook(Win32MessageBoxHook hook, void* context) {
  // Hook and context change under one lock, so a box can't pair a new hook with an old context.
  std::lock_guard<std::mutex> guard(TheHook().lock);
  TheHook().hook = hook;
  TheHook().context = context;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (owner && !IsWindow(owner)) owner = nullptr;
  Win32MessageBoxHook hook;
  void* context;
  {
    // Copied out so that the hook runs without the lock: it may open another box or replace the
    // hook, which would otherwise deadlock on this non-recursive mutex.
    std::lock_guard<std::mutex> guard(TheHook().lock);
    hook = TheHook().hook;
    context = TheHook().context;
  }
  bool interactive = false;
  if (!hook && IsPresenterThread()) {
    Win32WindowObserver* observer = Win32GetWindowObserver();
    interactive = observer && observer->IsInteractive();
  }
  // Headless, the text goes out first: a box about exhausted memory must be
  // seen even when building the dialog fails.
  if (!hook && !interactive) fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
  BoxData data{type};
  Win32DialogTemplate t = BoxTemplate(text, caption, type);
  if (interactive) {
    t.style &= ~WS_VISIBLE;
    INT_PTR answer = DialogBoxIndirectParamA(nullptr, &t, owner, BoxProc, (LPARAM)&data);
    // DialogBoxIndirectParamA reports failure as 0 or -1, so a box that could not be built still
    // yields the default answer.
    return answer > 0 ? (int)answer : DefaultAnswer(type);
  }
  // Created and activated like a real box, so window hooks see it.
  HWND box = CreateDialogIndirectParamA(nullptr, &t, owner, BoxProc, (LPARAM)&data);
  int answer = 0;
  // The hook gets a null box when creation failed. Its answer 0 selects the default button.
  if (hook) answer = hook(box, text ? text : "", caption ? caption : "Error", type, context);
  if (!answer) answer = DefaultAnswer(type);
  // The hook may already have destroyed the box, hence the IsWindow test.
  if (box && IsWindow(box)) DestroyWindow(box);
  return answer;
}

int MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD) {
  return MessageBoxA(owner, text, caption, type);
}
