#pragma once
// Helpers for the tests of the leveled list and container pages: forms filed
// in the data handler (so that the page's combos list them), a dialog made
// from a registered template whose procedure hands every message to one
// component, and readers of list rows and combo entries.

#include "Mondrel/QRNForms/FormComponents/ContainerPreviewDialog.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

#include "Platform/Win32/Win32.h"

#include <string>
#include <vector>

namespace page_test {

// An item with a value component.
class ValuedItem : public QRNBoundObject, public QRNValueForm {
 public:
  explicit ValuedItem(uint8_t formType) : QRNBoundObject(formType) {}
};

// The component that the page dialog serves, and what the dialog was sent.
struct PageState {
  BaseFormComponent* m_component = nullptr;
  std::vector<UINT> m_userMessages;  // WM_USER+n messages the dialog received
};

inline PageState& State() {
  static PageState state;
  return state;
}

inline INT_PTR CALLBACK PageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  PageState& state = State();
  if (message == WM_INITDIALOG) {
    QRNDialog::CreateExtraList(dialog);
    if (state.m_component != nullptr) state.m_component->LoadDialog(dialog);
    return TRUE;
  }
  if (message == WM_DESTROY) {
    QRNDialog::DestroyExtraList(dialog);
    return FALSE;
  }
  if (message >= WM_USER && message < WM_USER + 100) state.m_userMessages.push_back(message);
  INT_PTR result = 0;
  if (state.m_component != nullptr &&
      state.m_component->HandleComponentDialogMessage(dialog, message, wParam, lParam, &result)) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
  }
  return FALSE;
}

// Opens the page of component on template resource.
inline HWND OpenPage(int resource, BaseFormComponent* component) {
  State().m_component = component;
  State().m_userMessages.clear();
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(resource), nullptr, PageDialogProc, 0);
}

// The component is let go first: it may already be gone when the page closes.
inline void ClosePage(HWND dialog) {
  State().m_component = nullptr;
  if (dialog != nullptr) DestroyWindow(dialog);
}

inline std::vector<std::string> Row(HWND list, int index) {
  std::vector<std::string> texts;
  const int columns = ListViewGetColumnCount(list);
  for (int sub = 0; sub < columns; ++sub) {
    char text[260] = {};
    LVITEMA item = {};
    item.iSubItem = sub;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(index), LPARAM(&item));
    texts.emplace_back(text);
  }
  return texts;
}

inline std::vector<std::vector<std::string>> Rows(HWND list) {
  std::vector<std::vector<std::string>> rows;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) rows.push_back(Row(list, i));
  return rows;
}

inline std::vector<std::string> ComboTexts(HWND combo) {
  std::vector<std::string> texts;
  const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[260] = {};
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
    texts.emplace_back(text);
  }
  return texts;
}

inline std::string Text(HWND dialog, int id) {
  char text[260] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

inline void Command(HWND dialog, int id, int code) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(GetDlgItem(dialog, id)));
}

// Types text into an edit and lets it lose the focus.
inline void Edit(HWND dialog, int id, const char* text) {
  SetDlgItemTextA(dialog, id, text);
  Command(dialog, id, EN_KILLFOCUS);
}

inline void Click(HWND dialog, int id, bool checked) {
  CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
  Command(dialog, id, BN_CLICKED);
}

inline void SelectComboData(HWND dialog, int id, const void* data) {
  ComboBoxSelectByData(GetDlgItem(dialog, id), const_cast<void*>(data));
  Command(dialog, id, CBN_SELCHANGE);
}

inline void Key(HWND list, WPARAM key) { SendMessageA(list, WM_KEYDOWN, key, 0); }

inline bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
inline bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The centre of a control in screen coordinates.
inline POINT CentreOf(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Files a form in the data handler (which owns it from then on).
template <class Form = QRNBoundObject>
Form* File(HandlerTestScope& handler, uint8_t formType, uint32_t formID, const char* editorID) {
  auto* form = new Form(formType);
  form->SetFormID(formID, false);
  form->SetEditorID(editorID);
  handler->AddForm(form);
  return form;
}

// The newest open preview dialog, or null.
inline HWND NewestPreviewDialog() {
  for (HWND window : QRNDialog::GetOpenFormDialogs()) {
    if (ContainerPreviewDialog::GetContainer(window) != nullptr) return window;
  }
  return nullptr;
}

}  // namespace page_test
