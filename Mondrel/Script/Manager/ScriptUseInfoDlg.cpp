/*
 * Shows which objects use a script in a resizable modeless window and takes the user to the one
 * double-clicked. The script's name must be set before the window is opened, because the list is
 * filled while the dialog initialises. The dialog procedure ties window and object together
 * through DWLP_USER, and destruction undoes that tie before the manager is told. List items carry
 * form IDs instead of pointers, so each jump looks its form up afresh.
 */
#include "Mondrel/Script/Manager/ScriptUseInfoDlg.h"

#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Manager/ScriptManager.h"
#include "Mondrel/Script/ScriptRecord.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace MRScript::Internal {

namespace {
constexpr uint8_t kUseInfoCellFormType = 60;
}  // namespace

ScriptUseInfoDlg::ScriptUseInfoDlg(ScriptManager& manager) : m_manager(manager) {}

ScriptUseInfoDlg::~ScriptUseInfoDlg() { Detach(); }

void ScriptUseInfoDlg::Open(HWND parent) { Create(parent, kDialog, &DialogProc, reinterpret_cast<LPARAM>(this)); }

void ScriptUseInfoDlg::Refresh() {
  if (m_window == nullptr) return;
  SetDlgItemTextA(m_window, kNameText, m_name.c_str() != nullptr ? m_name.c_str() : "");
  HWND list = GetDlgItem(m_window, kUseList);
  if (list == nullptr) return;
  // Cleared before the lookups below, so a script without a record leaves an empty list and not
  // the previous script's users.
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
    ListBoxAddItem(list, text.c_str() != nullptr ? text.c_str() : "", reinterpret_cast<void*>(uintptr_t(formID)));
  }
}

void ScriptUseInfoDlg::GoToSelectedUse() {
  HWND list = m_window != nullptr ? GetDlgItem(m_window, kUseList) : nullptr;
  if (list == nullptr) return;
  const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  const LRESULT data = SendMessageA(list, LB_GETITEMDATA, WPARAM(selected), 0);
  if (data == LB_ERR) return;
  // The form may have gone since the list was filled; the lookup by ID then gives null and nothing
  // happens.
  QRNForm* form = QRNForm::LookupByID(uint32_t(data));
  if (form == nullptr) return;
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (QRNObjectREFR* reference = form->AsReference()) {
    // A reference never falls through to the form dialog: without a render window the double-click
    // does nothing, and the same holds for a cell.
    if (renderWindow == nullptr) return;
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    renderWindow->GoToReference(handle);
  } else if (form->GetFormType() == kUseInfoCellFormType) {
    // The cast is unchecked and relies on the form type tested just above.
    if (renderWindow != nullptr) renderWindow->ShowCell(static_cast<QRNObjectCELL*>(form));
  } else {
    form->OpenDialog(EditorStartupState::GetMainWindow(), false, 0);
  }
}

// Must run while the controls still stand where the template put them, so before the first move or
// resize. Later layouts derive from these distances, and a late measurement would make a distorted
// layout permanent.
void ScriptUseInfoDlg::MeasureMargins() {
  RECT client{};
  GetClientRect(m_window, &client);
  const RECT list = ControlRectInClient(m_window, GetDlgItem(m_window, kUseList));
  m_listMargins = {list.left, list.top, client.right - list.right, client.bottom - list.bottom};
  const RECT name = ControlRectInClient(m_window, GetDlgItem(m_window, kNameText));
  m_nameLeft = name.left;
  m_nameTop = name.top;
  m_nameRightGap = client.right - name.right;
  m_nameHeight = name.bottom - name.top;
  m_measured = true;
}

void ScriptUseInfoDlg::LayOut() {
  if (m_window == nullptr || !m_measured) return;
  RECT client{};
  GetClientRect(m_window, &client);
  if (HWND list = GetDlgItem(m_window, kUseList)) {
    // Width is what the margins leave over. A list from 10 to 290 in a client 300 wide has margins
    // of 10 and 10; at a client width of 500 it becomes 500 - 10 - 10 = 480 wide.
    MoveWindow(list, m_listMargins.left, m_listMargins.top, client.right - m_listMargins.right - m_listMargins.left,
               client.bottom - m_listMargins.bottom - m_listMargins.top, TRUE);
  }
  if (HWND name = GetDlgItem(m_window, kNameText)) {
    MoveWindow(name, m_nameLeft, m_nameTop, client.right - m_nameRightGap - m_nameLeft, m_nameHeight, TRUE);
  }
}

void ScriptUseInfoDlg::OnDestroy() {
  if (m_window == nullptr) return;
  // The placement has to be saved while the window still exists and m_window still names it.
  SaveWindowPlacement(m_window, kPlacementName);
  // Messages that arrive after this one find no object and get the default handling.
  SetWindowLongPtrA(m_window, DWLP_USER, 0);
  m_window = nullptr;
  // The copy keeps the name alive for the call below, since m_name is emptied first. The manager
  // is told last, when this object already has no window and no name.
  const QXFixedString name = m_name;
  m_name = QXFixedString();
  m_manager.OnUseWindowClosed(name.c_str());
}

INT_PTR CALLBACK ScriptUseInfoDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // One of the editor's open dialogs: closing all dialogs closes it too.
    QRNDialog::AddOpenFormDialog(window);
    auto* self = reinterpret_cast<ScriptUseInfoDlg*>(lParam);
    // Stored before the window is moved, because MoveWindow can send WM_SIZE straight back into
    // this procedure.
    SetWindowLongPtrA(window, DWLP_USER, LONG_PTR(self));
    if (self != nullptr) {
      self->m_window = window;
      self->MeasureMargins();
      int placement[4] = {};
      if (LoadWindowPlacement(kPlacementName, placement)) {
        MoveWindow(window, placement[0], placement[1], placement[2], placement[3], FALSE);
        self->LayOut();
      }
      self->Refresh();
      ShowWindow(window, SW_SHOW);
    }
    return TRUE;
  }
  // Done ahead of the null check so that a window without an object also leaves the list it joined
  // at WM_INITDIALOG.
  if (message == WM_DESTROY) QRNDialog::RemoveOpenFormDialog(window);
  auto* self = reinterpret_cast<ScriptUseInfoDlg*>(GetWindowLongPtrA(window, DWLP_USER));
  // Messages sent before WM_INITDIALOG, while DWLP_USER is still zero, end here.
  if (self == nullptr) return FALSE;
  switch (message) {
    case WM_DESTROY:
      self->OnDestroy();
      return TRUE;
    case WM_CLOSE:
      // A modeless dialog is ended with DestroyWindow, not EndDialog; the WM_DESTROY it sends does
      // the cleanup.
      DestroyWindow(window);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kUseList && HIWORD(wParam) == LBN_DBLCLK) {
        self->GoToSelectedUse();
        return TRUE;
      }
      return FALSE;
    case WM_SIZE:
      self->LayOut();
      return TRUE;
    case WM_GETMINMAXINFO: {
      // At least 150 by 100 dialog units.
      RECT minimum{0, 0, 150, 100};
      // Converts to pixels by the dialog's font: with base units of 8 by 16, 150 by 100 becomes
      // 150 * 8 / 4 = 300 by 100 * 16 / 8 = 200. The limit applies to the whole window, frame
      // included.
      MapDialogRect(window, &minimum);
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (info != nullptr) {
        info->ptMinTrackSize.x = minimum.right;
        info->ptMinTrackSize.y = minimum.bottom;
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace MRScript::Internal
