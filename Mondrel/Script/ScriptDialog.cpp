/*
 * Ties Win32 dialog windows to C++ objects and routes their messages there. The creating call
 * passes the object as the init parameter; StaticDialogProc stores it in the window's extra data
 * on WM_INITDIALOG, hands messages to the virtual DialogProc, and unbinds the two after
 * WM_DESTROY. m_window is set between those two messages, and the helpers that need a window do
 * nothing while it is null. A separate function reads list view text whose length is not known
 * beforehand.
 */
#include "Mondrel/Script/ScriptDialog.h"

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QXCore/Memory/ScrapHeap.h"

namespace MRScript {

namespace {

DialogExtraDialogData* BoundData(HWND window) {
  return static_cast<DialogExtraDialogData*>(QRNDialog::GetExtraData(window, kDialogExtraDialogData));
}

}  // namespace

BaseDialog::~BaseDialog() {
  // The derived parts are already gone, so a message routed to DialogProc now would call a pure
  // virtual function. With the bound word zeroed, StaticDialogProc finds no object and also skips
  // its SetWindow(nullptr), which is why m_window is cleared by hand below.
  QXSpinLockGuard guard(&m_lock);
  if (m_window == nullptr) return;
  // The destruction's own messages (WM_DESTROY among them) must reach no object.
  if (DialogExtraDialogData* data = BoundData(m_window)) data->m_word = 0;
  DestroyWindow(m_window);
  m_window = nullptr;
}

HWND BaseDialog::GetWindow() const {
  QXSpinLockGuard guard(&m_lock);
  return m_window;
}

void BaseDialog::SetWindow(HWND window) {
  QXSpinLockGuard guard(&m_lock);
  m_window = window;
}

HWND BaseDialog::GetItem(int controlID) const {
  HWND window = GetWindow();
  return window != nullptr ? GetDlgItem(window, controlID) : nullptr;
}

void BaseDialog::FocusControl(HWND control) const {
  // The 1 in lParam says that wParam is a control handle. Unlike a plain SetFocus, this message
  // also keeps the default button's border in step.
  if (HWND window = GetWindow()) SendMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), 1);
}

void BaseDialog::SetMessageResult(LONG_PTR value) const {
  // Windows uses this value only when the dialog procedure then returns TRUE for the notification.
  if (HWND window = GetWindow()) SetWindowLongPtrA(window, DWLP_MSGRESULT, value);
}

INT_PTR CALLBACK BaseDialog::StaticDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Stays null for messages that arrive before WM_INITDIALOG, such as WM_SETFONT, and once the
  // bound word is zero. Those get 0, which leaves them to the dialog manager.
  BaseDialog* object = nullptr;
  if (message == WM_INITDIALOG) {
    QRNDialog::AddOpenFormDialog(window);
    BaseExtraList* list = QRNDialog::CreateExtraList(window);
    // A window that already carries a list belongs to someone else: bind nothing.
    if (list == nullptr) return 0;
    object = reinterpret_cast<BaseDialog*>(lParam);
    list->AddExtra(new DialogExtraDialogData(reinterpret_cast<uintptr_t>(object)));
    // Must come before the DialogProc call below, so that a WM_INITDIALOG handler can already use
    // GetWindow and GetItem.
    if (object != nullptr) object->SetWindow(window);
  } else if (DialogExtraDialogData* data = BoundData(window)) {
    object = reinterpret_cast<BaseDialog*>(data->m_word);
  }
  const INT_PTR answer = object != nullptr ? object->DialogProc(message, wParam, lParam) : 0;
  if (message == WM_DESTROY) {
    QRNDialog::RemoveOpenFormDialog(window);
    // The object may have been unbound while it saw the message.
    DialogExtraDialogData* data = BoundData(window);
    // Read before DestroyExtraList, because the element that holds the pointer belongs to that
    // list.
    BaseDialog* bound = data != nullptr ? reinterpret_cast<BaseDialog*>(data->m_word) : nullptr;
    QRNDialog::DestroyExtraList(window);
    if (bound != nullptr) bound->SetWindow(nullptr);
  }
  return answer;
}

INT_PTR ModalDialog::DialogProc(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  if (message == WM_INITDIALOG) {
    if (HWND window = GetWindow()) ShowWindow(window, SW_SHOW);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if (id != IDOK && id != IDCANCEL) return FALSE;
    // Code 0 is BN_CLICKED, and also what the dialog manager sends when Enter or Esc stands for
    // the button.
    if (HIWORD(wParam) == 0) End(id == IDOK);
    return TRUE;
  }
  return FALSE;
}

bool ModalDialog::DoModal(uint16_t resourceID, HWND parent) {
  // StaticDialogProc casts the init parameter straight back to BaseDialog*, so exactly that
  // pointer type must go in; a derived pointer could have another address under multiple
  // inheritance.
  const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(resourceID), parent, &StaticDialogProc,
                                         reinterpret_cast<LPARAM>(static_cast<BaseDialog*>(this)));
  // A dialog that could not be made (-1) is no acceptance either.
  return result != IDCANCEL && result != -1;
}

void ModalDialog::End(bool ok) {
  if (HWND window = GetWindow()) EndDialog(window, ok ? IDOK : IDCANCEL);
}

bool BaseModelessDialog::Create(uint16_t resourceID, HWND parent) {
  if (GetWindow() != nullptr) return true;
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(resourceID), parent, &StaticDialogProc,
                            reinterpret_cast<LPARAM>(static_cast<BaseDialog*>(this))) != nullptr;
}

void BaseModelessDialog::Show(bool show) {
  if (HWND window = GetWindow()) ShowWindow(window, show ? SW_SHOW : SW_HIDE);
}

void BaseModelessDialog::Destroy() {
  // WM_DESTROY runs through StaticDialogProc inside this call and clears m_window, so Create can
  // make a new window afterwards.
  if (HWND window = GetWindow()) DestroyWindow(window);
}

bool BaseModelessDialog::BringToTop() {
  HWND window = GetWindow();
  return window != nullptr && BringWindowToTop(window) != FALSE;
}

EmbeddedChildDialog::~EmbeddedChildDialog() {
  QXSpinLockGuard guard(&m_placeholderLock);
  m_placeholder = nullptr;
}

INT_PTR EmbeddedChildDialog::DialogProc(UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  if (message != WM_INITDIALOG) return FALSE;
  FitToPlaceholder();
  return TRUE;
}

bool EmbeddedChildDialog::Create(uint16_t resourceID, HWND parent, HWND placeholder) {
  if (GetWindow() != nullptr) return true;
  // Held across the creation: the WM_INITDIALOG inside it fits the pane on this thread.
  QXSpinLockGuard guard(&m_placeholderLock);
  m_placeholder = placeholder;
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(resourceID), parent, &StaticDialogProc,
                            reinterpret_cast<LPARAM>(static_cast<BaseDialog*>(this))) != nullptr;
}

void EmbeddedChildDialog::FitToPlaceholder() {
  HWND window = GetWindow();
  QXSpinLockGuard guard(&m_placeholderLock);
  if (window == nullptr || m_placeholder == nullptr) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(m_placeholder, &placement)) return;
  // For a child window this rectangle is in its parent's client coordinates, and SetWindowPos
  // takes the pane's position the same way, so pane and placeholder need the same parent. A
  // placeholder from (10, 20) to (210, 120) gives a pane 200 wide and 100 high.
  const RECT& area = placement.rcNormalPosition;
  SetWindowPos(window, m_placeholder, area.left, area.top, area.right - area.left, area.bottom - area.top, 0);
}

void GetListViewItemText(HWND listView, int item, QXFixedString& text) {
  text = "";
  const LRESULT count = SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0);
  if (item < 0 || item >= count) return;
  // A read that fills the buffer to its last character may have been cut: read again with twice the room.
  for (size_t size = 128; size != 0 && size <= (size_t(1) << 24); size *= 2) {
    ScrapHeapBuffer buffer(size);
    auto* characters = static_cast<char*>(buffer.GetBuffer());
    if (characters == nullptr) return;
    // Leaves an empty string if the control writes nothing.
    characters[0] = '\0';
    LVITEMA request{};
    request.iSubItem = 0;
    request.pszText = characters;
    request.cchTextMax = static_cast<int>(size);
    const LRESULT length = SendMessageA(listView, LVM_GETITEMTEXTA, static_cast<WPARAM>(item),
                                        reinterpret_cast<LPARAM>(&request));
    // The returned length leaves out the terminator, so 127 from a 128-byte buffer may mean cut
    // text. A text of 200 characters gives 127 at first, then 200 in the 256-byte buffer, which is
    // not 255 and is taken as whole.
    if (static_cast<size_t>(length) != size - 1) {
      text = characters;
      return;
    }
  }
}

}  // namespace MRScript
