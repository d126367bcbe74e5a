/*
 * Shows the objects that use one script in a modeless dialog with a name field and a list box.
 * Refresh looks the script up by m_name in the manager each time and rebuilds the list from the
 * record's handles. DialogProc sets m_window before the first Refresh, which does nothing without
 * it, and OnDestroy reports the closed window to the manager by name.
 */
#include "Mondrel/Script/ScriptUseInfoDlg.h"

#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/ScriptManager.h"
#include "Mondrel/Script/ScriptRecord.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32Dialog.h"

namespace MRScript::Internal {

ScriptUseInfoDlg::ScriptUseInfoDlg(ScriptManager& manager) : m_manager(manager) {}

// Closes an open window without a call to OnUseWindowClosed, since Detach removes the object
// pointer first.
ScriptUseInfoDlg::~ScriptUseInfoDlg() { Detach(); }

void ScriptUseInfoDlg::Open(HWND parent) { Create(parent, kDialog, &DialogProc, reinterpret_cast<LPARAM>(this)); }

void ScriptUseInfoDlg::Refresh() {
  if (m_window == nullptr) return;
  SetDlgItemTextA(m_window, kNameText, m_name.c_str() != nullptr ? m_name.c_str() : "");
  HWND list = GetDlgItem(m_window, kUseList);
  if (list == nullptr) return;
  // The list is cleared before the lookup, so a script that is no longer found shows an empty list
  // and not its former users.
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  const ScriptRecord::Pointer record = m_manager.FindScript(m_name.c_str());
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (!record || vm == nullptr) return;
  const HandlePolicy& policy = vm->GetHandlePolicy();
  for (const QXScript::ObjectHandle handle : record->m_users) {
    if (handle == HandlePolicy::kEmptyHandle) continue;
    QXFixedString text;
    policy.DescribeHandle(handle, text);
    // A form handle's low word is the form's ID, an alias handle's the quest's that owns it; items have none.
    const bool named = !HandlePolicy::IsItemHandle(handle) && !HandlePolicy::IsUnknownHandle(handle);
    const uint32_t formID = named ? HandlePolicy::GetFormID(handle) : 0;
    // The form ID is kept as the item's data, with 0 for a handle that names no form.
    ListBoxAddItem(list, text.c_str() != nullptr ? text.c_str() : "", reinterpret_cast<void*>(uintptr_t(formID)));
  }
}

void ScriptUseInfoDlg::OnDestroy() {
  if (m_window == nullptr) return;
  SetWindowLongPtrA(m_window, DWLP_USER, 0);
  m_window = nullptr;
  // The manager needs the old name, but m_name is cleared before the call, so a copy carries it
  // over.
  const QXFixedString name = m_name;
  m_name = QXFixedString();
  m_manager.OnUseWindowClosed(name.c_str());
}

INT_PTR CALLBACK ScriptUseInfoDlg::DialogProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<ScriptUseInfoDlg*>(lParam);
    SetWindowLongPtrA(window, DWLP_USER, LONG_PTR(self));
    if (self != nullptr) {
      self->m_window = window;
      self->Refresh();
      ShowWindow(window, SW_SHOW);
    }
    return TRUE;
  }
  auto* self = reinterpret_cast<ScriptUseInfoDlg*>(GetWindowLongPtrA(window, DWLP_USER));
  if (self == nullptr) return FALSE;
  switch (message) {
    case WM_DESTROY:
      self->OnDestroy();
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(window);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace MRScript::Internal
