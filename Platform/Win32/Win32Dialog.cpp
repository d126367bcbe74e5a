// The dialog manager: the "#32770" class and DefDlgProc, dialogs built from
// registered templates, the modal loop, keyboard navigation and the dialog
// item helpers.

#include "Platform/Win32/Win32Dialog.h"

#include "Platform/Win32/Win32WindowManager.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>

using namespace Win32Internal;

namespace {

// Each template is held by its own pointer, so one handed out by Win32FindDialogTemplate survives
// later insertions. It ends when the same name is registered again.
struct TemplateTable {
  std::mutex lock;
  std::map<std::string, std::unique_ptr<Win32DialogTemplate>> templates;
};

// The table is never deleted, so look-ups made while static objects are being destroyed still find
// it.
TemplateTable& Templates() {
  static TemplateTable* table = new TemplateTable;
  return *table;
}

// Resource names: "#123" for integer ids, otherwise the name in upper case
// (resource names compare without case).
std::string ResourceKey(LPCSTR name) {
  // This test must come first: an integer id is not a string and cannot be read as one.
  if (IS_INTRESOURCE(name)) return "#" + std::to_string((ULONG_PTR)name);
  std::string key = name;
  // Going through a number gives "#0123" the same key as integer id 123.
  if (key.size() > 1 && key[0] == '#') return "#" + std::to_string(strtoul(key.c_str() + 1, nullptr, 10));
  for (char& c : key) c = (char)toupper((unsigned char)c);
  return key;
}

// Reads the procedure that CreateFromTemplate stored in the window's extra bytes. It is copied out
// with memcpy because a byte buffer promises no alignment; a window with too few extra bytes has
// no procedure.
DLGPROC DialogProcedureOf(HWND dialog) {
  Window* w = PeekWindowObject(dialog);
  if (!w) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  if (w->extra.size() >= DLGWINDOWEXTRA) {
    DLGPROC procedure;
    memcpy(&procedure, w->extra.data() + DWLP_DLGPROC, sizeof procedure);
    return procedure;
  }
  return nullptr;
}

// For these messages the dialog procedure's own return value is the answer, such as a brush for a
// colour message. For the others DefDlgProcA answers with DWLP_MSGRESULT.
bool IsSpecialResultMessage(UINT message) {
  return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == 0x0039 /* WM_COMPAREITEM */ ||
         message == 0x002E /* WM_VKEYTOITEM */ || message == 0x002F /* WM_CHARTOITEM */ ||
         message == 0x0037 /* WM_QUERYDRAGICON */ || message == WM_INITDIALOG;
}

// Only the control's own style bits count, not whether its parent is showing, so tab stops can be
// found while the dialog is still hidden during creation.
bool IsTabStop(HWND control) {
  DWORD style = (DWORD)GetWindowLongA(control, GWL_STYLE);
  return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

HWND FirstTabStop(HWND dialog) { return GetNextDlgTabItem(dialog, nullptr, FALSE); }

// Used on activation and when the dialog itself receives the focus. The remembered control may
// since have been destroyed, moved elsewhere or disabled, and then the first tab stop takes its
// place.
void RestoreFocus(HWND dialog) {
  DialogInfo* info = DialogOf(dialog);
  HWND target = info ? info->lastFocus : nullptr;
  if (!target || !IsWindow(target) || !IsChild(dialog, target) || !IsWindowEnabled(target)) target = FirstTabStop(dialog);
  if (target)
    SetFocus(target);
  else
    SetFocus(dialog);
}

bool IsPushButton(HWND control) {
  // A class name too long for this buffer is cut short, which still cannot make it equal to
  // "Button".
  char cls[16];
  if (!GetClassNameA(control, cls, sizeof cls) || !EqualsIgnoreCase(cls, "Button")) return false;
  // The button type is a number within the masked bits, not a set of flags, so it is compared as a
  // whole.
  DWORD type = (DWORD)GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Builds the window hidden, stores the procedure, creates the controls, sends WM_INITDIALOG and
// only then shows the result. Handlers run at several of these steps and may destroy the dialog,
// hence the repeated IsWindow tests. Gives null when creation fails or the dialog is gone.
HWND CreateFromTemplate(HINSTANCE instance, const Win32DialogTemplate& t, HWND parent, DLGPROC procedure,
                        LPARAM param, bool modal) {
  std::string className = t.className.empty() ? std::string("#32770") : t.className;
  int pt = t.pointSize ? t.pointSize : 8;
  // Derives the pixel size of the dialog units from the point size: 8 points give 6 by 13, 10
  // points give 8 by 16. At 8 points a template of 200 by 100 units becomes 300 by 162 pixels.
  int baseX = (6 * pt + 4) / 8, baseY = (13 * pt + 4) / 8;
  auto px = [&](int dluX) { return dluX * baseX / 4; };
  auto py = [&](int dluY) { return dluY * baseY / 8; };

  // The visible bit is held back so that no half-built dialog appears; t.style keeps it for the
  // decision at the end.
  DWORD style = t.style & ~WS_VISIBLE;
  DWORD exStyle = t.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (!(style & WS_CHILD)) exStyle |= WS_EX_CONTROLPARENT;
  HMENU menu = nullptr;
  if (!t.menu.empty() && !(style & WS_CHILD)) menu = LoadMenuA(instance, t.menu.c_str());
  // The template gives the size of the client area, so the frame, caption and menu are added
  // around it.
  RECT r{0, 0, px(t.cx), py(t.cy)};
  AdjustWindowRectEx(&r, style, menu != nullptr, exStyle);
  int width = r.right - r.left, height = r.bottom - r.top;
  int x = px(t.x), y = py(t.y);
  // A top-level dialog is owned by the top-level window above parent, even when parent is itself a
  // control.
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  if (!(style & WS_CHILD)) {
    RECT area;
    if (owner) {
      GetWindowRect(owner, &area);
      // Template coordinates count from the owner's client corner, whereas centring below uses its
      // whole window rectangle.
      POINT origin{0, 0};
      ClientToScreen(owner, &origin);
      x += origin.x;
      y += origin.y;
    } else {
      MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
      GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
      area = info.rcWork;
      x += area.left;
      y += area.top;
    }
    if (style & (DS_CENTER | DS_CENTERMOUSE)) {
      // In an area from 0 to 800 a dialog 300 wide lands at 250. Both centring styles replace the
      // template's position.
      x = area.left + ((area.right - area.left) - width) / 2;
      y = area.top + ((area.bottom - area.top) - height) / 2;
    }
  }
  HWND dialog = CreateWindowExA(exStyle, className.c_str(), t.caption.c_str(), style, x, y, width, height,
                                (style & WS_CHILD) ? parent : owner, (style & WS_CHILD) ? nullptr : menu, instance,
                                (LPVOID)param);
  if (!dialog) {
    // No window has taken the menu over, so it has to be released here.
    if (menu) DestroyMenu(menu);
    return nullptr;
  }
  // This shared reference keeps the window object readable even if a handler below destroys the
  // window.
  std::shared_ptr<Window> w = FindWindowObject(dialog);
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // DefDlgProcA normally makes this record at WM_NCCREATE; a template class whose own procedure
    // did not pass that message on gets it here.
    if (!w->dialog) w->dialog = std::make_unique<DialogInfo>();
    w->dialog->isModal = modal;
    w->dialog->baseUnitX = baseX;
    w->dialog->baseUnitY = baseY;
  }
  // Stored only after CreateWindowExA has returned, so the dialog procedure does not take part in
  // the creation messages.
  SetWindowLongPtrA(dialog, DWLP_DLGPROC, (LONG_PTR)procedure);
  if (w->extra.size() < DLGWINDOWEXTRA) {
    // A class without dialog extra bytes cannot hold the procedure: Windows
    // refuses such templates too.
    DestroyWindow(dialog);
    return nullptr;
  }
  LOGFONTA logFont{};
  // A negative height asks for the character height without internal leading. At 96 dots per inch
  // 8 points give -10, the fraction being dropped.
  logFont.lfHeight = -(pt * 96 / 72);
  logFont.lfWeight = 400;
  snprintf(logFont.lfFaceName, sizeof logFont.lfFaceName, "%s", t.faceName.c_str());
  HFONT font = CreateFontIndirectA(&logFont);
  // From here on the dialog owns the font, and DefDlgProcA deletes it at WM_NCDESTROY.
  w->dialog->font = font;
  SendMessageA(dialog, WM_SETFONT, (WPARAM)font, FALSE);
  for (const Win32DialogItem& item : t.items) {
    HWND control = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                                   item.style | WS_CHILD, px(item.x), py(item.y), px(item.cx), py(item.cy), dialog,
                                   (HMENU)(ULONG_PTR)item.id, instance, nullptr);
    if (!control) {
      // With DS_NOFAILCREATE a control that cannot be made is left out; otherwise one failure
      // gives up the whole dialog.
      if (t.style & DS_NOFAILCREATE) continue;
      fprintf(stderr, "Dialog \"%s\": control %u of class \"%s\" could not be created.\n", t.caption.c_str(),
              item.id, item.className.c_str());
      DestroyWindow(dialog);
      return nullptr;
    }
    SendMessageA(control, WM_SETFONT, (WPARAM)font, FALSE);
  }
  if (!IsWindow(dialog)) return nullptr;
  HWND first = FirstTabStop(dialog);
  LRESULT setFocus = SendMessageA(dialog, WM_INITDIALOG, (WPARAM)first, param);
  if (!IsWindow(dialog)) return nullptr;
  // A nonzero answer to WM_INITDIALOG accepts the proposed control. It is only remembered here, as
  // the window is still hidden; RestoreFocus applies it on activation.
  if (setFocus && first && IsWindow(first) && w->dialog) w->dialog->lastFocus = first;
  // A child dialog is not activated as a top-level window is, so its focus is set directly.
  if ((style & WS_CHILD) && setFocus && first && (t.style & WS_VISIBLE)) SetFocus(first);
  // A dialog that called EndDialog from WM_INITDIALOG stays hidden.
  if ((t.style & WS_VISIBLE) && !(w->dialog && w->dialog->ended)) ShowWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

}  // namespace

namespace Win32Internal {
// The class reserves DLGWINDOWEXTRA bytes because the message result and the dialog procedure live
// there; CreateFromTemplate refuses classes with less.
void RegisterDialogClasses() {
  RegisterSystemClass("#32770", DefDlgProcA, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA, LoadCursorA(nullptr, IDC_ARROW),
                      (HBRUSH)(COLOR_BTNFACE + 1));
}
}  // namespace Win32Internal

BOOL Win32RegisterDialogTemplate(LPCSTR resourceName, const Win32DialogTemplate& dialogTemplate) {
  if (!resourceName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TemplateTable& table = Templates();
  std::lock_guard<std::mutex> guard(table.lock);
  // The table stores its own copy, so the caller's template may go away afterwards.
  table.templates[ResourceKey(resourceName)] = std::make_unique<Win32DialogTemplate>(dialogTemplate);
  return TRUE;
}

// An unknown or null name gives null, which the creating functions turn into an error: a null
// window, or -1 from the modal ones.
const Win32DialogTemplate* Win32FindDialogTemplate(LPCSTR resourceName) {
  if (!resourceName) return nullptr;
  TemplateTable& table = Templates();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.templates.find(ResourceKey(resourceName));
  return found == table.templates.end() ? nullptr : found->second.get();
}

// The dialog procedure sees each message first, and the defaults below run only when it returns
// zero.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The record has to exist from the first creation message on, so that DialogOf finds it during
  // the later ones.
  if (message == WM_NCCREATE) {
    std::shared_ptr<Window> w = FindWindowObject(dialog);
    if (w) {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      if (!w->dialog) w->dialog = std::make_unique<DialogInfo>();
    }
  }
  if (DLGPROC procedure = DialogProcedureOf(dialog)) {
    // Clearing the slot keeps an earlier message's result from being returned. A nested message to
    // the same dialog overwrites it too, so a procedure should set DWLP_MSGRESULT just before it
    // returns.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    INT_PTR handled = procedure(dialog, message, wParam, lParam);
    // The extra bytes went with the window, so the raw return value is all that is left to pass
    // on.
    if (!IsWindow(dialog)) return handled;
    if (handled) return IsSpecialResultMessage(message) ? handled : GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
  }
  DialogInfo* info = DialogOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_CLOSE: {
      // Closing acts as a click on Cancel. A disabled Cancel button blocks it, while a dialog
      // without one still gets the command.
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
      return 0;
    }
    case WM_ACTIVATE:
      // The focused control is noted on deactivation so that RestoreFocus can return to it on the
      // next activation.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (info && focus && IsChild(dialog, focus)) info->lastFocus = focus;
      } else {
        RestoreFocus(dialog);
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(dialog);
      return 0;
    case DM_GETDEFID:
      return info ? MAKELRESULT(info->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (info) info->defaultId = (WORD)wParam;
      return TRUE;
    case DM_REPOSITION:
      return 0;
    case WM_NEXTDLGCTL: {
      // A nonzero lParam means wParam is the control's handle; otherwise wParam is a direction,
      // nonzero for the previous tab stop.
      HWND target = lParam ? (HWND)wParam : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      if (target) SetFocus(target);
      return 0;
    }
    case WM_GETFONT:
      if (info && info->font) return (LRESULT)info->font;
      return DefWindowProcA(dialog, message, wParam, lParam);
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
    case WM_NCDESTROY:
      // The font is freed this late because the controls were given the same handle; the field is
      // cleared so that it cannot be deleted twice.
      if (info && info->font) {
        DeleteObject(info->font);
        info->font = nullptr;
      }
      return DefWindowProcA(dialog, message, wParam, lParam);
    default:
      return DefWindowProcA(dialog, message, wParam, lParam);
  }
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent, DLGPROC procedure,
                                LPARAM param) {
  if (!dialogTemplate) {
    SetLastError(1812);  // ERROR_RESOURCE_DATA_NOT_FOUND
    return nullptr;
  }
  return CreateFromTemplate(instance, *dialogTemplate, parent, procedure, param, false);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param) {
  return CreateDialogIndirectParamA(instance, Win32FindDialogTemplate(templateName), parent, procedure, param);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent, DLGPROC procedure,
                                LPARAM param) {
  if (!dialogTemplate) {
    SetLastError(1812);
    return -1;
  }
  // Works on a copy because the template passed in is constant and may be the registered one.
  Win32DialogTemplate modal = *dialogTemplate;
  modal.style &= ~WS_VISIBLE;  // shown below, unless WM_INITDIALOG ended it
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  HWND dialog = CreateFromTemplate(instance, modal, parent, procedure, param, true);
  if (!dialog) return -1;
  std::shared_ptr<Window> w = FindWindowObject(dialog);  // keeps the result readable after destruction
  bool disabledOwner = false;
  // When WM_INITDIALOG has already ended the dialog, it is neither shown nor run, and its result
  // is returned at once.
  if (!w->dialog->ended) {
    // The owner is disabled only after creation has succeeded, so a failed template leaves it
    // usable.
    if (owner && IsWindowEnabled(owner)) {
      EnableWindow(owner, FALSE);
      disabledOwner = true;
    }
    ShowWindow(dialog, SW_SHOWNORMAL);
    RunModalLoop(dialog);
  }
  INT_PTR result = w->dialog ? w->dialog->result : -1;
  // This covers a loop that returned without EndDialog having run. The owner is enabled before the
  // dialog is destroyed so that activation can pass to it.
  if (disabledOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param) {
  return DialogBoxIndirectParamA(instance, Win32FindDialogTemplate(templateName), parent, procedure, param);
}

// Records the result and hides the window but does not destroy it. DialogBoxIndirectParamA does
// that once its loop has returned; a modeless dialog remains, hidden, until its creator destroys
// it.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogInfo* info = DialogOf(dialog);
  if (!info) {
    SetLastError(1400);
    return FALSE;
  }
  info->ended = true;
  info->result = result;
  if (info->isModal) {
    // Re-enable the owner first so the activation passes to it.
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner) EnableWindow(owner, TRUE);
  }
  SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (GetActiveWindow() == dialog) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    // Activation goes to the owner only if it can take input and is visible; otherwise no window
    // is made active.
    SetActiveWindow(owner && IsWindowEnabled(owner) && IsWindowVisible(owner) ? owner : nullptr);
  }
  PostMessageA(dialog, WM_NULL, 0, 0);  // wakes the modal loop
  return TRUE;
}

// TRUE means the message has been dealt with, dispatching included, so the caller must not
// translate or dispatch it again.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
  if (!dialog || !msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) {
    // The control is asked first which keys it wants; one that claims all keys gets the message
    // through the normal dispatch below.
    LRESULT code = msg->hwnd ? SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, (LPARAM)msg) : 0;
    if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))) {
      bool down = msg->message == WM_KEYDOWN;
      // Tab, Escape and Enter have the same code as key and as character. The action happens on
      // the key press, and the matching character is swallowed.
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          if (down) {
            HWND next = GetNextDlgTabItem(dialog, GetFocus(), (GetKeyState(VK_SHIFT) & 0x8000) != 0);
            if (next) {
              SetFocus(next);
              // Text fields reached by Tab get their whole content selected, so typing replaces
              // it.
              if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(next, EM_SETSEL, 0, -1);
            }
          }
          return TRUE;
        case VK_ESCAPE:
          if (down)
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDCANCEL));
          return TRUE;
        case VK_RETURN:
          if (down) {
            HWND focus = GetFocus();
            int id;
            // A focused push button takes Enter ahead of the default button. Without either, IDOK
            // is used.
            if (focus && IsChild(dialog, focus) && IsPushButton(focus)) {
              id = GetDlgCtrlID(focus);
            } else {
              LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
              id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            }
            HWND button = GetDlgItem(dialog, id);
            // A disabled button swallows Enter, but an id without a control still sends its
            // command.
            if (!button || IsWindowEnabled(button))
              SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)button);
          }
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
          // The arrow key codes equal the characters '%', '&', ''' and '(', so WM_CHAR must fall
          // through here or those could not be typed.
          if (!down || (code & DLGC_WANTARROWS) || msg->message != WM_KEYDOWN) break;
          if (HWND next = GetNextDlgGroupItem(dialog, GetFocus(), msg->wParam == VK_LEFT || msg->wParam == VK_UP)) {
            SetFocus(next);
            // Moving onto a radio button also clicks it, so the choice follows the focus.
            if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        default:
          break;
      }
    }
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

// Searches direct children only; with duplicate ids the first in sibling order wins.
HWND GetDlgItem(HWND dialog, int id) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetWindowLongPtrA(child, GWLP_ID) == (LONG_PTR)id) return child;
  return nullptr;
}

int GetDlgCtrlID(HWND control) { return (int)GetWindowLongPtrA(control, GWLP_ID); }

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int bufferSize) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    // The buffer is emptied so that a caller who ignores the zero count still reads a valid
    // string.
    if (buffer && bufferSize > 0) buffer[0] = 0;
    return 0;
  }
  return (UINT)GetWindowTextA(item, buffer, bufferSize);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  if (isSigned)
    snprintf(text, sizeof text, "%d", (int)value);
  else
    snprintf(text, sizeof text, "%u", value);
  return SetDlgItemTextA(dialog, id, text);
}

// Zero can be a number or a failure, and only translated tells them apart. It turns TRUE once the
// whole text has been parsed and fits the range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  char text[64];
  if (!GetDlgItemTextA(dialog, id, text, sizeof text)) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (!*p || (!isSigned && *p == '-')) return 0;
  char* end;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would spoil
  // a good number.
  errno = 0;
  long long value = strtoll(p, &end, 10);
  while (*end == ' ') ++end;
  // Anything left after the digits and blanks fails the text: "12 " is accepted, "12a" is not.
  if (*end || errno == ERANGE) return 0;
  // 4294967295 passes as unsigned and fails as signed. A signed -1 is returned as that same bit
  // pattern, for the caller to convert back.
  if (isSigned ? (value < INT_MIN || value > INT_MAX) : (value < 0 || value > (long long)UINT_MAX)) return 0;
  if (translated) *translated = TRUE;
  return (UINT)value;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessageA(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? (UINT)SendMessageA(item, BM_GETCHECK, 0, 0) : 0;
}

// Walks the ids from firstId to lastId inclusive, so the group needs consecutive ids; a gap is
// passed over because CheckDlgButton ignores a missing item.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id)
    CheckDlgButton(dialog, id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

// Collects the candidates in sibling order and steps round them as a ring. The current control is
// kept as a position marker even when it is no tab stop itself.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> stops;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsTabStop(child) || child == control) stops.push_back(child);
  if (stops.empty()) return nullptr;
  // A control inside a child window counts as that child.
  while (control && GetParent(control) != dialog && GetParent(control)) control = GetParent(control);
  auto it = std::find(stops.begin(), stops.end(), control);
  size_t n = stops.size();
  // With no current control the start is chosen so that the first step lands on an end: of three
  // stops, forward goes from 2 to 0 and backward from 0 to 2.
  size_t start = it == stops.end() ? (previous ? 0 : n - 1) : (size_t)(it - stops.begin());
  for (size_t step = 1; step <= n; ++step) {
    // The last step, n, comes back to the start, so a sole tab stop is its own successor.
    size_t i = previous ? (start + n - step % n) % n : (start + step) % n;
    if (IsTabStop(stops[i])) return stops[i];
  }
  return nullptr;
}

// A group runs from a control with WS_GROUP up to the next one that has it. A control that is not
// a direct child of the dialog is handled by tab order instead.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (!control || GetParent(control) != dialog) return GetNextDlgTabItem(dialog, control, previous);
  std::vector<HWND> all;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) all.push_back(child);
  auto it = std::find(all.begin(), all.end(), control);
  if (it == all.end()) return nullptr;
  size_t me = (size_t)(it - all.begin());
  // For siblings A, B, C, D with WS_GROUP on A and D, starting at C gives first 0 and last 3, so
  // the group is A to C.
  size_t first = me;
  while (first > 0 && !(GetWindowLongA(all[first], GWL_STYLE) & WS_GROUP)) --first;
  size_t last = me + 1;
  while (last < all.size() && !(GetWindowLongA(all[last], GWL_STYLE) & WS_GROUP)) ++last;
  size_t n = last - first;
  for (size_t step = 1; step < n; ++step) {
    // In that group of three, C is at offset 2: forward wraps to offset 0, A, and backward gives
    // offset 1, B.
    size_t i = first + (previous ? (me - first + n - step) % n : (me - first + step) % n);
    DWORD style = (DWORD)GetWindowLongA(all[i], GWL_STYLE);
    if ((style & WS_VISIBLE) && !(style & WS_DISABLED)) return all[i];
  }
  // No other control in the group can take the focus, so the current one is kept.
  return control;
}

// Uses the base units stored at creation, so the result matches the scale of the dialog's
// controls: at 8 points, 4 horizontal units become 6 pixels.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  DialogInfo* info = DialogOf(dialog);
  if (!info || !rect) return FALSE;
  rect->left = rect->left * info->baseUnitX / 4;
  rect->right = rect->right * info->baseUnitX / 4;
  rect->top = rect->top * info->baseUnitY / 8;
  rect->bottom = rect->bottom * info->baseUnitY / 8;
  return TRUE;
}

// A fixed 8 by 16, whatever font a dialog uses; MapDialogRect is the one that follows a particular
// dialog.
LONG GetDialogBaseUnits() { return MAKELONG(8, 16); }
