/*
 * Creates, raises and closes a modeless dialog; m_window is set by the derived window's procedure,
 * not by Create.
 */
#include "Mondrel/Script/ScriptToolWindow.h"

namespace MRScript::Internal {

void ScriptToolWindow::Create(HWND parent, int resource, DLGPROC procedure, LPARAM self) {
  if (m_window != nullptr) return;
  CreateDialogParamA(nullptr, MAKEINTRESOURCEA(resource), parent, procedure, self);
}

void ScriptToolWindow::Detach() {
  if (m_window == nullptr) return;
  HWND window = m_window;
  // Must precede DestroyWindow, so that the procedure finds no object when WM_DESTROY arrives.
  SetWindowLongPtrA(window, DWLP_USER, 0);
  m_window = nullptr;
  DestroyWindow(window);
}

bool ScriptToolWindow::ShowOnTop() {
  if (m_window == nullptr) return false;
  ShowWindow(m_window, SW_SHOW);
  return BringWindowToTop(m_window) != FALSE;
}

}  // namespace MRScript::Internal
