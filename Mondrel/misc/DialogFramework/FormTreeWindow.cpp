/*
 * Carries the working state of a form tree window from creation to destruction. Begin must run
 * first, because the other steps use its window handle and its two temporary forms; End deletes
 * those forms and resets the state. In between, SetTitleFor enables or greys the Close button, and
 * that button's state then decides whether SavePage writes anything and whether Dispatch draws the
 * controls grey. Dispatch offers a message to the window's own handlers before the working copy
 * sees it.
 */
#include "Mondrel/misc/DialogFramework/FormTreeWindow.h"

#include <cstdio>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/ChildFormVersionControl.h"

bool FormTreeWindow::Begin(HWND window, uint32_t formType) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return false;
  m_window = window;
  QRNDialog::AddOpenFormDialog(window);
  QRNDialog::CreateExtraList(window);
  m_copy = handler->CreateFormByType(formType);
  m_blank = handler->CreateFormByType(formType);
  // On this failure the window is already registered and one of the two forms may exist, so End is
  // still needed to undo it.
  if (m_copy == nullptr || m_blank == nullptr) return false;
  m_copy->MakeTemporary();
  m_blank->MakeTemporary();
  return true;
}

void FormTreeWindow::End(HWND window) {
  QRNDialog::RemoveOpenFormDialog(window);
  QRNDialog::DestroyExtraList(window);
  // The registration is undone for whichever window is passed, but the forms belong to the window
  // given to Begin, so another handle leaves them alone.
  if (m_window != window) return;
  delete m_copy;
  delete m_blank;
  *this = FormTreeWindow();
}

void FormTreeWindow::SetTitleFor(const QRNForm* form, const char* title, bool closeWithoutForm) const {
  HWND close = GetDlgItem(m_window, IDOK);
  // The lock shows in the title and in the greyed button alike, for example "(0001A2B3) 'WaveIdle'
  // checked out by Sam." for form 0x1A2B3.
  if (form != nullptr && !form->IsNotCheckedOutByOther()) {
    char user[260] = "";
    form->GetCheckOutUserName(user, sizeof user);
    char text[600];
    std::snprintf(text, sizeof text, "(%08X) '%s' checked out by %s.", form->GetFormID(), form->GetFormEditorID(), user);
    SetWindowTextA(m_window, text);
    if (close != nullptr) EnableWindow(close, FALSE);
    return;
  }
  SetWindowTextA(m_window, title);
  if (close != nullptr) EnableWindow(close, form != nullptr || closeWithoutForm ? TRUE : FALSE);
}

bool FormTreeWindow::CloseEnabled() const {
  HWND close = GetDlgItem(m_window, IDOK);
  return close != nullptr && IsWindowEnabled(close);
}

void FormTreeWindow::SavePage(bool markCopyChanged) {
  QRNForm* edited = m_edited;
  // Nothing is saved while SelectQuietly moves the selection, with no edited form, or while Close
  // is greyed, which covers a form held by another user.
  if (m_settingSelection || edited == nullptr || m_copy == nullptr || !CloseEnabled()) return;
  m_copy->GetFormDialog(m_window);
  if (markCopyChanged) m_copy->SetAltered(true);
  // The comparison comes first, so an unchanged page causes no check-out. The form is marked again
  // after CopyForm, so the mark stands whatever the copy did to it.
  if (edited->IsDifferentForm(m_copy) && edited->TryCheckOut()) {
    edited->SetAltered(true);
    edited->CopyForm(m_copy);
    edited->SetAltered(true);
  }
}

void FormTreeWindow::SelectQuietly(HWND tree, HTREEITEM item) {
  // The tree sends its selection notifications before SelectItem returns, so the flag is up for
  // exactly those.
  m_settingSelection = true;
  SelectItem(tree, item);
  m_settingSelection = false;
}

HWND FormTreeWindow::BringForward(int treeID, void* data) const {
  HWND open = m_window;
  if (open == nullptr) return nullptr;
  if (data != nullptr) {
    HWND tree = GetDlgItem(open, treeID);
    // Data that is not in the tree leaves the selection as it was; the window still comes forward.
    if (HTREEITEM item = TreeViewFindItemByData(tree, data)) SelectItem(tree, item);
  }
  ShowWindow(open, SW_SHOW);
  SetForegroundWindow(open);
  return open;
}

INT_PTR FormTreeWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam, int treeID, const Handlers& handlers) {
  HWND window = m_window;
  INT_PTR result = 0;
  switch (message) {
    case WM_NOTIFY:
      if (lParam != 0 && handlers.notify(window, reinterpret_cast<const NMHDR*>(lParam), &result)) return TRUE;
      break;
    case WM_COMMAND:
      if (handlers.command(window, LOWORD(wParam), HIWORD(wParam))) return TRUE;
      break;
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wParam) == GetDlgItem(window, treeID)) {
        // The signed macros keep coordinates negative on a monitor left of or above the primary
        // one.
        handlers.contextMenu(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return TRUE;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      // A page the user may not change is drawn grey on the button face.
      if (!CloseEnabled()) return QRNDialog::ReadOnlyControlColor(reinterpret_cast<HDC>(wParam));
      break;
    case WM_CLOSE: handlers.close(window, false); return TRUE;
    // Returning here keeps the code below from touching m_copy, which End deletes if the destroy
    // handler calls it.
    case WM_DESTROY: handlers.destroy(window); return TRUE;
    default: break;
  }
  if (m_copy != nullptr && m_copy->HandleDialogMessage(window, message, wParam, lParam, &result)) {
    SetWindowLongPtrA(window, DWLP_MSGRESULT, LONG_PTR(result));
    return TRUE;
  }
  return FALSE;
}

bool FormTreeWindow::CheckOut(QRNForm* form) {
  // A null form counts as success, so callers need no test of their own before an action without a
  // form.
  if (form == nullptr || form->TryCheckOut()) return true;
  ChildForms::ShowCheckedOutMessage(form);
  return false;
}

void FormTreeWindow::SelectItem(HWND tree, HTREEITEM item) {
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

void FormTreeWindow::FormItemText(char* text, size_t size, const QRNForm* form) {
  std::snprintf(text, size, "%s%s%s", form->GetFormEditorID(), form->IsAltered() ? " *" : "",
                form->IsDeleted() ? " D" : "");
}

bool FormTreeWindow::HandleFormListCommand(int id, QRNForm* selected) {
  if (!QRNDialog::IsFormListMenuCommand(uint32_t(id))) return false;
  // With nothing selected the command is still reported as handled, so it goes no further.
  if (selected != nullptr) QRNDialog::HandleFormListMenuCommand(selected, uint32_t(id));
  return true;
}

FormTreeWindow::TreeKey FormTreeWindow::ReadTreeKey(const NMHDR* header) {
  const auto* key = reinterpret_cast<const NMTVKEYDOWN*>(header);
  if (key->wVKey == VK_DELETE) return TreeKey::kDelete;
  // GetKeyState sets the high bit of its short result while the key is down, which makes the value
  // negative.
  if ((key->wVKey == 'D' || key->wVKey == 'd') && GetKeyState(VK_CONTROL) < 0) return TreeKey::kDuplicate;
  return TreeKey::kNone;
}

void FormTreeWindow::ShowContextMenu(HWND window, HWND tree, POINT screen, uint32_t menuID,
                                     const std::function<QRNForm*(HTREEITEM item, HMENU menu)>& prepare) {
  HTREEITEM item = TreeViewHitTestScreenPoint(tree, &screen);
  if (item == nullptr) return;
  // The item is selected before prepare runs, so the menu and the commands it sends apply to the
  // item under the pointer.
  SelectItem(tree, item);
  // A fresh menu each time: the form list's popup adds its own items to it.
  HMENU loaded = LoadMenuA(nullptr, MAKEINTRESOURCEA(menuID));
  HMENU menu = loaded != nullptr ? GetSubMenu(loaded, 0) : nullptr;
  if (menu != nullptr) {
    if (QRNForm* form = prepare(item, menu)) {
      QRNDialog::TrackFormPopupMenu(menu, screen, window, form);
    } else {
      TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, window, nullptr);
    }
  }
  // Destroying the loaded menu also destroys its submenu, so the popup needs no call of its own.
  if (loaded != nullptr) DestroyMenu(loaded);
}
