// The "Button" and "Static" controls.

#include "Platform/Win32/Win32Controls.h"

#include "Platform/Win32/Win32WindowManager.h"

#include <algorithm>
#include <cstdlib>

using namespace Win32Internal;

namespace {

class ButtonState : public ControlState {
 public:
  UINT m_check = BST_UNCHECKED;
  bool m_isPushed = false;
  bool m_isTracking = false;
  HANDLE m_image = nullptr;
  WPARAM m_imageType = IMAGE_BITMAP;
};

class StaticState : public ControlState {
 public:
  HANDLE m_image = nullptr;
};

DWORD TypeOf(HWND window) { return (DWORD)GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK; }

bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

void SendDrawItem(HWND window, UINT type, UINT state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  DRAWITEMSTRUCT draw{type, (UINT)GetDlgCtrlID(window), 0, ODA_DRAWENTIRE, state, window, dc, paint.rcPaint, 0};
  if (HWND parent = GetParent(window)) SendMessageA(parent, WM_DRAWITEM, (WPARAM)draw.CtlID, (LPARAM)&draw);
  EndPaint(window, &paint);
}

// Unchecks the other automatic radio buttons of the button's group.
void UncheckGroup(HWND button) {
  HWND parent = GetParent(button);
  if (!parent) return;
  std::vector<HWND> siblings;
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) siblings.push_back(h);
  auto me = std::find(siblings.begin(), siblings.end(), button);
  if (me == siblings.end()) return;
  size_t first = (size_t)(me - siblings.begin());
  while (first > 0 && !(GetWindowLongA(siblings[first], GWL_STYLE) & WS_GROUP)) --first;
  for (size_t i = first; i < siblings.size(); ++i) {
    if (i > first && (GetWindowLongA(siblings[i], GWL_STYLE) & WS_GROUP)) break;
    if (siblings[i] == button) continue;
    char cls[16];
    GetClassNameA(siblings[i], cls, sizeof cls);
    if (EqualsIgnoreCase(cls, "Button") && TypeOf(siblings[i]) == BS_AUTORADIOBUTTON)
      SendMessageA(siblings[i], BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void Click(HWND window) {
  ButtonState* state = ControlOf<ButtonState>(window);
  if (!state) return;
  switch (TypeOf(window)) {
    case BS_AUTOCHECKBOX:
      SendMessageA(window, BM_SETCHECK, state->m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      SendMessageA(window, BM_SETCHECK, (state->m_check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      SendMessageA(window, BM_SETCHECK, BST_CHECKED, 0);
      UncheckGroup(window);
      break;
    case BS_GROUPBOX:
      return;
    default:
      break;
  }
  NotifyParentCommand(window, BN_CLICKED);
}

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) AttachControl<ButtonState>(window);
  ButtonState* state = ControlOf<ButtonState>(window);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  DWORD type = TypeOf(window);
  switch (message) {
    case BM_GETCHECK:
      return (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX) ? 0 : state->m_check;
    case BM_SETCHECK: {
      if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX || type == BS_OWNERDRAW) return 0;
      UINT check = (UINT)wParam;
      if (check > BST_INDETERMINATE || (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE))
        check = check ? BST_CHECKED : BST_UNCHECKED;
      if (check != state->m_check) {
        state->m_check = check;
        // Checking a radio button makes it the group's tab stop, as on Windows.
        if (IsRadio(type)) {
          DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
          SetWindowLongA(window, GWL_STYLE, (LONG)(check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP)));
        }
        Notify(window, Win32WindowChange::Selection);
      }
      return 0;
    }
    case BM_GETSTATE:
      return (LRESULT)(state->m_check | (state->m_isPushed ? BST_PUSHED : 0) | (GetFocus() == window ? BST_FOCUS : 0));
    case BM_SETSTATE:
      state->m_isPushed = wParam != 0;
      Notify(window, Win32WindowChange::Selection);
      return 0;
    case BM_SETSTYLE: {
      DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
      SetWindowLongA(window, GWL_STYLE, (LONG)((style & ~0xFFFFu) | (wParam & 0xFFFF)));
      return 0;
    }
    case BM_CLICK:
      if (!IsWindowEnabled(window)) return 0;
      SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageA(window, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_SETIMAGE: {
      HANDLE old = state->m_image;
      state->m_image = (HANDLE)lParam;
      state->m_imageType = wParam;
      Notify(window, Win32WindowChange::Content);
      return (LRESULT)old;
    }
    case BM_GETIMAGE:
      return wParam == state->m_imageType ? (LRESULT)state->m_image : 0;
    case WM_GETDLGCODE:
      switch (type) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
      }
    case WM_LBUTTONDBLCLK:
      if ((GetWindowLongA(window, GWL_STYLE) & BS_NOTIFY) || type == BS_OWNERDRAW)
        NotifyParentCommand(window, BN_DOUBLECLICKED);
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (type == BS_GROUPBOX) return 0;
      if (GetFocus() != window) SetFocus(window);
      state->m_isPushed = true;
      state->m_isTracking = true;
      SetCapture(window);
      return 0;
    case WM_LBUTTONUP: {
      if (!state->m_isTracking) return 0;
      state->m_isTracking = false;
      state->m_isPushed = false;
      if (GetCapture() == window) ReleaseCapture();
      RECT client;
      GetClientRect(window, &client);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (PtInRect(&client, p) || (client.right == 0 && client.bottom == 0)) Click(window);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) state->m_isPushed = true;
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && state->m_isPushed) {
        state->m_isPushed = false;
        Click(window);
      }
      return 0;
    case WM_SETFOCUS:
      if (GetWindowLongA(window, GWL_STYLE) & BS_NOTIFY) NotifyParentCommand(window, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state->m_isPushed = false;
      if (GetWindowLongA(window, GWL_STYLE) & BS_NOTIFY) NotifyParentCommand(window, BN_KILLFOCUS);
      return 0;
    case WM_PAINT:
      if (type == BS_OWNERDRAW) {
        SendDrawItem(window, ODT_BUTTON,
                     (state->m_isPushed ? ODS_SELECTED : 0) | (IsWindowEnabled(window) ? 0 : ODS_DISABLED) |
                         (GetFocus() == window ? ODS_FOCUS : 0));
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_ENABLE:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    StaticState* state = AttachControl<StaticState>(window);
    auto* create = (CREATESTRUCTA*)lParam;
    DWORD type = (DWORD)create->style & SS_TYPEMASK;
    if (state && create->lpszName && (type == SS_BITMAP || type == SS_ICON)) {
      // The text names the image resource ("#320" or a name).
      LPCSTR name = create->lpszName;
      LPCSTR resource = IS_INTRESOURCE(name) ? name
                        : name[0] == '#'     ? MAKEINTRESOURCEA(atoi(name + 1))
                                             : name;
      state->m_image = type == SS_BITMAP ? (HANDLE)LoadBitmapA(create->hInstance, resource)
                                         : (HANDLE)LoadIconA(create->hInstance, resource);
    }
  }
  StaticState* state = ControlOf<StaticState>(window);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
  switch (message) {
    case STM_SETIMAGE:
    case STM_SETICON: {
      HANDLE old = state->m_image;
      state->m_image = (HANDLE)(message == STM_SETICON ? wParam : lParam);
      Notify(window, Win32WindowChange::Content);
      InvalidateRect(window, nullptr, TRUE);
      return (LRESULT)old;
    }
    case STM_GETIMAGE:
    case STM_GETICON:
      return (LRESULT)state->m_image;
    case WM_NCHITTEST:
      return (style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_LBUTTONDOWN:
      if (style & SS_NOTIFY) NotifyParentCommand(window, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (style & SS_NOTIFY) NotifyParentCommand(window, STN_DBLCLK);
      return 0;
    case WM_ENABLE:
      if (style & SS_NOTIFY) NotifyParentCommand(window, wParam ? STN_ENABLE : STN_DISABLE);
      return 0;
    case WM_PAINT:
      if ((style & SS_TYPEMASK) == SS_OWNERDRAW) {
        SendDrawItem(window, ODT_STATIC, IsWindowEnabled(window) ? 0 : ODS_DISABLED);
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

namespace Win32Internal {
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);

void RegisterControlClasses() {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  RegisterSystemClass(WC_BUTTONA, ButtonProc, CS_DBLCLKS | CS_PARENTDC, 0, arrow, nullptr);
  RegisterSystemClass(WC_STATICA, StaticProc, CS_DBLCLKS | CS_PARENTDC, 0, arrow, nullptr);
  RegisterSystemClass(WC_EDITA, EditProc, CS_DBLCLKS | CS_PARENTDC, 0, LoadCursorA(nullptr, IDC_IBEAM), nullptr);
  RegisterSystemClass(WC_LISTBOXA, ListBoxProc, CS_DBLCLKS | CS_PARENTDC, 0, arrow, nullptr);
  RegisterSystemClass(WC_COMBOBOXA, ComboBoxProc, CS_DBLCLKS | CS_PARENTDC, 0, arrow, nullptr);
  RegisterSystemClass(WC_SCROLLBARA, ScrollBarProc, CS_DBLCLKS | CS_PARENTDC, 0, arrow, nullptr);
}
}  // namespace Win32Internal
