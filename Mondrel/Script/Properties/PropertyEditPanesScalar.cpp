// The panes of plain values: the bool check box, the int, float and string
// edits with their key filters, and what every pane shares (kinds, fresh
// values, stretching a control with the pane).

#include <cstring>

#include "Mondrel/Script/Properties/PropertyEditPanes.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/ExtraData/BaseExtraList.h"

namespace MRScript {
namespace PropDlgInternal {

// Plain codes below kFirstTypeInfo are their own kind. Above it the lowest bit tells an array of
// objects from a single object, so an odd word is kObjectArray and an even one kObject.
uint32_t GetTypeKind(TypeWord declaredType) {
  if (declaredType < QXScriptVariable::kFirstTypeInfo) return uint32_t(declaredType);
  return (declaredType & 1u) != 0 ? uint32_t(PropertyValue::kObjectArray) : uint32_t(PropertyValue::kObject);
}

PropertyValue MakeFreshValue(TypeWord declaredType) {
  const uint32_t kind = GetTypeKind(declaredType);
  // Kinds outside the range from kObject to kBool that are not arrays either fall back to kNone,
  // so an unknown code does not become the type of a value.
  const bool known = (kind >= PropertyValue::kObject && kind <= PropertyValue::kBool) || PropertyValue::IsArrayType(uint16_t(kind));
  return PropertyValue(known ? uint16_t(kind) : uint16_t(PropertyValue::kNone));
}

// Judges a key against the text as it stands before the key takes effect. The selection runs from
// selectionStart up to but not including selectionEnd, and it is the part the key would replace.
bool AcceptsKey(KeyFilter filter, char key, const char* text, uint32_t selectionStart, uint32_t selectionEnd) {
  if (key == '\b') return true;
  const bool digit = key >= '0' && key <= '9';
  const bool selection = selectionEnd > selectionStart;
  if (filter == KeyFilter::kIdentifier) {
    const bool letter = (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z');
    // A digit may not be the first character of an identifier, so it is refused at position 0 even
    // when it would replace a selection.
    if (digit) return selectionStart != 0;
    return letter || key == '_';
  }
  if (digit) return true;
  if (key == '-') {
    if (selectionStart != 0) return false;
    // At 0 without a selection a second sign would lead the text.
    return selection || text[0] != '-';
  }
  if (key == '.' && filter == KeyFilter::kFloat) {
    const char* dot = std::strchr(text, '.');
    if (dot == nullptr) return true;
    // Without a selection the existing point would stay and there would be two. In "1.5" the point
    // has index 1: a selection from 1 to 2 covers it and the key passes, while one from 2 to 3
    // leaves it and the key is refused.
    if (!selection) return false;
    // Only a point inside the replaced part may be typed over.
    for (const char* at = text; *at != '\0'; ++at) {
      const uint32_t index = uint32_t(at - text);
      if (*at == '.' && (index < selectionStart || index >= selectionEnd)) return false;
    }
    return true;
  }
  return false;
}

namespace {

// The previous procedure lives in the edit's dialog extra data (type 16);
// each filter has a procedure of its own.
template <KeyFilter kFilter>
LRESULT CALLBACK KeyFilterProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* data = static_cast<DialogExtraDialogData*>(QRNDialog::GetExtraData(edit, kDialogExtraDialogData));
  WNDPROC previous = data != nullptr ? reinterpret_cast<WNDPROC>(data->m_word) : nullptr;
  // Without a stored procedure there is nothing to pass the message to, so the system's default
  // handling takes over.
  if (previous == nullptr) return DefWindowProcA(edit, message, wParam, lParam);
  if (message == WM_CHAR) {
    char text[256] = "";
    GetWindowTextA(edit, text, sizeof text);
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (!AcceptsKey(kFilter, char(wParam), text, start, end)) {
      MessageBeep(MB_OK);
      // Returning without calling the previous procedure is what keeps the refused character out
      // of the edit.
      return 0;
    }
  }
  if (message == WM_DESTROY) {
    // The edit gets its old procedure back before the extra data that holds it is destroyed, so
    // later messages no longer arrive here. The local copy still serves the call below.
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    QRNDialog::DestroyExtraList(edit);
  }
  return CallWindowProcA(previous, edit, message, wParam, lParam);
}

}  // namespace

void InstallKeyFilter(HWND edit, KeyFilter filter) {
  if (edit == nullptr) return;
  BaseExtraList* list = QRNDialog::CreateExtraList(edit);
  if (list == nullptr) return;
  const LONG_PTR previous = GetWindowLongPtrA(edit, GWLP_WNDPROC);
  // The old procedure is stored before the new one is set, because KeyFilterProc looks it up for
  // each message from the first one on.
  list->AddExtra(new DialogExtraDialogData(uintptr_t(previous)));
  // A window procedure has no parameter for the filter, so the filter is compiled into a separate
  // procedure for each kind. Integer is the default.
  WNDPROC procedure = &KeyFilterProc<KeyFilter::kInteger>;
  if (filter == KeyFilter::kFloat) procedure = &KeyFilterProc<KeyFilter::kFloat>;
  if (filter == KeyFilter::kIdentifier) procedure = &KeyFilterProc<KeyFilter::kIdentifier>;
  SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

// Records the left edge, the distance to the right border and the height, from which Fit later
// rebuilds the control. In a 200 wide pane a control from 50 to 190 has a right gap of 10; at a
// width of 300 Fit makes it 300 - 10 - 50 = 240 wide.
void EditPaneBase::Measure(int controlID, Stretch& stretch) const {
  HWND window = GetWindow();
  HWND control = GetItem(controlID);
  if (window == nullptr || control == nullptr) return;
  RECT client{}, area{};
  GetClientRect(window, &client);
  GetWindowRect(control, &area);
  // GetWindowRect answers in screen coordinates. The rectangle is mapped into the pane as two
  // points, its upper left and lower right corner.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&area), 2);
  stretch.left = area.left;
  stretch.rightGap = client.right - area.right;
  stretch.height = area.bottom - area.top;
}

void EditPaneBase::Fit(int controlID, const Stretch& stretch) const {
  HWND window = GetWindow();
  HWND control = GetItem(controlID);
  if (window == nullptr || control == nullptr) return;
  RECT client{}, area{};
  GetClientRect(window, &client);
  GetWindowRect(control, &area);
  // Only the current top is taken from this rectangle, so a control keeps its vertical position
  // while its width follows the pane.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&area), 2);
  int width = client.right - stretch.rightGap - stretch.left;
  if (width < 0) width = 0;
  MoveWindow(control, stretch.left, area.top, width, stretch.height, TRUE);
}

// Derived panes fill m_stretched before they call this for WM_INITDIALOG; an entry of 0 is an
// unused slot. WM_SIZE reuses the distances measured then and is not passed on.
INT_PTR EditPaneBase::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    for (int i = 0; i < 3; ++i) {
      if (m_stretched[i] != 0) Measure(m_stretched[i], m_stretch[i]);
    }
  } else if (message == WM_SIZE) {
    for (int i = 0; i < 3; ++i) {
      if (m_stretched[i] != 0) Fit(m_stretched[i], m_stretch[i]);
    }
    return TRUE;
  }
  return EmbeddedChildDialog::DialogProc(message, wParam, lParam);
}

INT_PTR BoolEditPane::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) m_stretched[0] = kBoolCheck;
  return EditPaneBase::DialogProc(message, wParam, lParam);
}

INT_PTR NumberEditPane::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    m_stretched[0] = kValueEdit;
    if (HWND label = GetItem(kValueLabel)) SetWindowTextA(label, Label());
    KeyFilter filter = KeyFilter::kInteger;
    // Filter reports through its result whether the pane wants a key filter and puts the kind into
    // its argument. If it answers false, the edit takes any key.
    if (Filter(filter)) InstallKeyFilter(GetItem(kValueEdit), filter);
  }
  return EditPaneBase::DialogProc(message, wParam, lParam);
}

}  // namespace PropDlgInternal
}  // namespace MRScript
