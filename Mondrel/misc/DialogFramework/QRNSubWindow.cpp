// Sub-windows of copied template controls (see QRNSubWindow.h).

#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"

#include <cstring>
#include "Platform/Win32/Win32Crt.h"
#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32Process.h"

namespace {

// State carried from one CopyControl call to the next; it lives on the stack of
// CreateFromTemplate, which is enough because EnumChildWindows returns after the last callback.
struct CopyContext {
  QRNSubWindow* m_subWindow;
  HWND m_previous = nullptr;  // the control created just before (buddy of an auto-buddy up-down)
  bool m_failed = false;
};

// Returning TRUE goes on to the next control, FALSE ends the enumeration.
BOOL CALLBACK CopyControl(HWND control, LPARAM param) {
  auto* context = reinterpret_cast<CopyContext*>(param);
  QRNSubWindow& sub = *context->m_subWindow;
  // EnumChildWindows also visits nested windows, such as the edit inside a combo box. The copied
  // combo creates its own, so copying them too would double them.
  if (GetParent(control) != sub.m_templateDialog) return TRUE;  // only direct children
  char className[64] = "";
  GetClassNameA(control, className, sizeof(className));
  // The reported length leaves out the terminator, hence the extra byte; a control without text
  // still gets a buffer of one.
  std::string text(size_t(GetWindowTextLengthA(control)) + 1, '\0');
  GetWindowTextA(control, text.data(), int(text.size()));
  DWORD style = DWORD(GetWindowLongPtrA(control, GWL_STYLE));
  const DWORD exStyle = DWORD(GetWindowLongPtrA(control, GWL_EXSTYLE));
  const int id = GetDlgCtrlID(control);
  RECT rect{};
  GetWindowRect(control, &rect);
  // GetWindowRect answers in screen coordinates. Mapping both corners to the template's client
  // area lets the offsets apply: a control at (10, 20) with offsets (100, 50) is created at (110,
  // 70).
  MapWindowPoints(nullptr, sub.m_templateDialog, reinterpret_cast<LPPOINT>(&rect), 2);
  int height = rect.bottom - rect.top;
  const bool isCombo = _stricmp(className, "ComboBox") == 0;
  if (isCombo) {
    style |= WS_VSCROLL;
    RECT dropped{};
    // A closed drop-down's window rectangle covers just its field, while the height given at
    // creation includes the list. Passing the closed height would leave the list no room to open.
    if (SendMessageA(control, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped))) {
      height = dropped.bottom - dropped.top;
    }
  }
  HWND copy = CreateWindowExA(exStyle, className, text.c_str(), style, rect.left + sub.m_x, rect.top + sub.m_y,
                              rect.right - rect.left, height, sub.m_parent,
                              reinterpret_cast<HMENU>(intptr_t(id)), sub.m_instance, nullptr);
  if (copy == nullptr) {
    context->m_failed = true;
    return FALSE;
  }
  // A window made by CreateWindowExA does not take over the dialog's font, so the parent's is
  // handed on.
  SendMessageA(copy, WM_SETFONT, WPARAM(SendMessageA(sub.m_parent, WM_GETFONT, 0, 0)), FALSE);
  sub.m_controls.PushBack(copy);
  // Each copy goes behind the previous one and then becomes the anchor, so anchor A and controls
  // 1, 2 end as A, 1, 2. The dialog's tab order follows this z-order.
  SetWindowPos(copy, sub.m_anchor, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  sub.m_anchor = copy;
  // An auto-buddy up-down picks its buddy from the z-order at creation, before the copy was moved
  // into place, so it is tied here to the control copied just before it.
  if (_stricmp(className, "msctls_updown32") == 0 && (style & UDS_AUTOBUDDY) != 0 && context->m_previous) {
    SendMessageA(copy, UDM_SETBUDDY, reinterpret_cast<WPARAM>(context->m_previous), 0);
  }
  context->m_previous = copy;
  return TRUE;
}

}  // namespace

QRNSubWindow::~QRNSubWindow() { DestroyControls(); }

// When copying stops halfway the result is false, but the controls made so far stay in m_controls
// until DestroyControls or the destructor removes them.
bool QRNSubWindow::CreateFromTemplate(int templateID) {
  if (m_instance == nullptr || m_parent == nullptr) return false;
  m_templateDialog = CreateDialogParamA(m_instance, MAKEINTRESOURCEA(templateID), m_parent, &HiddenTemplateDialogProc, 0);
  if (m_templateDialog == nullptr) return false;
  // Kept because CopyControl moves m_anchor along with every copy.
  HWND firstAnchor = m_anchor;
  CopyContext context{this};
  EnumChildWindows(m_templateDialog, &CopyControl, reinterpret_cast<LPARAM>(&context));
  DestroyWindow(m_templateDialog);
  m_templateDialog = nullptr;
  char className[64] = "";
  if (firstAnchor != nullptr && GetClassNameA(firstAnchor, className, sizeof(className)) &&
      _stricmp(className, "SysTabControl32") == 0) {
    // The page's controls are siblings of the tab control and overlap it, so it goes to the bottom
    // of the z-order to lie beneath them.
    SetWindowPos(firstAnchor, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  InvalidateRect(m_parent, nullptr, FALSE);
  return !context.m_failed;
}

void QRNSubWindow::EnableControls(bool enable) {
  for (HWND control : m_controls) {
    if (control != nullptr) EnableWindow(control, enable);
  }
  if (m_parent != nullptr) InvalidateRect(m_parent, nullptr, FALSE);
}

void QRNSubWindow::DestroyControls() {
  for (HWND control : m_controls) {
    // The host dialog may have destroyed its children already, hence the IsWindow test. Emptying
    // the list afterwards makes a second call, such as the destructor's, do nothing.
    if (control != nullptr && IsWindow(control)) DestroyWindow(control);
  }
  m_controls.RemoveAll();
}

bool QRNSubWindow::CreateInTab(HWND dialog, HWND tabs, int templateID) {
  if (dialog == nullptr || tabs == nullptr) return false;
  RECT rect;
  TabControlGetDisplayRect(dialog, tabs, &rect);
  m_instance = GetModuleHandleA(nullptr);
  m_parent = dialog;
  m_x = rect.left;
  m_y = rect.top;
  m_anchor = tabs;
  return CreateFromTemplate(templateID);
}

QRNSubWindow* QRNSubWindow::CreateTabPage(HWND dialog, HWND tabs, int templateID) {
  auto* page = new QRNSubWindow;
  // Deleting the page also destroys controls copied before the failure.
  if (!page->CreateInTab(dialog, tabs, templateID)) {
    delete page;
    return nullptr;
  }
  return page;
}
