#include "Mondrel/Script/EditDialogBase.h"

#include <cstdio>
#include <cstring>

#include "QRNShared/QRNForms/QRNForm.h"
#include "Mondrel/Script/Compile/ScriptErrorDlg.h"

namespace MRScript {

std::string ReadEditText(HWND edit) {
  const int length = edit != nullptr ? GetWindowTextLengthA(edit) : 0;
  if (length <= 0) return std::string();
  std::string text(size_t(length) + 1, '\0');
  GetWindowTextA(edit, text.data(), length + 1);
  text.resize(std::strlen(text.c_str()));
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::string();
  return text;
}

std::string EditDialogBase::SelectedVariableType() const {
  if ((m_options & kShowVariable) == 0) return std::string();
  HWND list = GetItem(kVariableList);
  if (list == nullptr) return std::string();
  const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
  if (selected == CB_ERR) return std::string();
  const LRESULT index = SendMessageA(list, CB_GETITEMDATA, WPARAM(selected), 0);
  if (index < 0 || uint32_t(index) >= m_variableTypes.GetSize()) return std::string();
  return m_variableTypes[uint32_t(index)].c_str();
}

void EditDialogBase::RefreshVariableTypes() {
  if ((m_options & kShowVariable) != 0 && m_handler != nullptr) {
    m_handler->GetVariableName(m_variableName);
    m_handler->GetVariableTypes(m_variableTypes);
    if (GetWindow() != nullptr) {
      SetWindowTextA(GetItem(kVariableLabel), m_variableName.c_str());
      HWND list = GetItem(kVariableList);
      SendMessageA(list, CB_RESETCONTENT, 0, 0);
      LRESULT item = SendMessageA(list, CB_ADDSTRING, 0, LPARAM(kNoType));
      SendMessageA(list, CB_SETITEMDATA, WPARAM(item), LPARAM(-1));
      for (uint32_t index = 0; index < m_variableTypes.GetSize(); ++index) {
        item = SendMessageA(list, CB_ADDSTRING, 0, LPARAM(m_variableTypes[index].c_str()));
        SendMessageA(list, CB_SETITEMDATA, WPARAM(item), LPARAM(index));
      }
    }
  }
  RefreshControls();
}

void EditDialogBase::RefreshControls() {
  if (GetWindow() == nullptr) return;
  std::string text;
  GetText(text);
  SetWindowTextA(GetItem(kCodeEdit), text.c_str());
  const bool editable = IsEditable();
  const bool live = editable && m_enabled;
  const bool handled = live && m_handler != nullptr;
  SendMessageA(GetItem(kCodeEdit), EM_SETREADONLY, live ? FALSE : TRUE, 0);
  ShowWindow(GetItem(kPropertiesButton), (m_options & kShowProperties) != 0 ? SW_SHOW : SW_HIDE);
  EnableWindow(GetItem(kPropertiesButton), handled ? TRUE : FALSE);
  EnableWindow(GetItem(kEditButton), live ? TRUE : FALSE);
  EnableWindow(GetItem(kCompileButton), handled ? TRUE : FALSE);
  const bool variableRow = (m_options & kShowVariable) != 0;
  ShowWindow(GetItem(kVariableLabel), variableRow ? SW_SHOW : SW_HIDE);
  HWND list = GetItem(kVariableList);
  ShowWindow(list, variableRow ? SW_SHOW : SW_HIDE);
  EnableWindow(list, live ? TRUE : FALSE);
  if (!variableRow) return;
  std::string type;
  GetVariableType(type);
  // The entry whose type index names the current type, else " NONE".
  LRESULT chosen = 0;
  const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
  for (LRESULT item = 0; item < count && !type.empty(); ++item) {
    const LRESULT index = SendMessageA(list, CB_GETITEMDATA, WPARAM(item), 0);
    if (index >= 0 && uint32_t(index) < m_variableTypes.GetSize() &&
        SameText(m_variableTypes[uint32_t(index)].c_str(), type)) {
      chosen = item;
      break;
    }
  }
  SendMessageA(list, CB_SETCURSEL, WPARAM(chosen), 0);
}

void EditDialogBase::OnCompile() {
  if (m_handler == nullptr) return;
  StoreText();
  std::string output;
  if (!Compile(output)) ShowErrorDlg(GetWindow(), output);
}

void EditDialogBase::OnEdit() {
  QRNForm* form = QRNForm::LookupByID(m_ownerFormID);
  char owner[512];
  std::snprintf(owner, sizeof owner, "%s (%08X)", form != nullptr ? form->GetEditorID().c_str() : "<unknown>",
                m_ownerFormID);
  StoreText();
  OpenEditWindow(owner);
  RefreshControls();
}

INT_PTR EditDialogBase::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const INT_PTR result = EmbeddedChildDialog::DialogProc(message, wParam, lParam);
      RefreshVariableTypes();
      return result;
    }
    case WM_DESTROY:
      StoreText();
      break;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kCompileButton:
          if (HIWORD(wParam) == BN_CLICKED) OnCompile();
          return TRUE;
        case kEditButton:
          if (HIWORD(wParam) == BN_CLICKED) OnEdit();
          return TRUE;
        case kPropertiesButton:
          if (HIWORD(wParam) == BN_CLICKED) OnProperties();
          return TRUE;
        case kCodeEdit:
          if (HIWORD(wParam) == EN_KILLFOCUS) {
            StoreText();
            SendMessageA(GetParent(GetWindow()), kCodeStoredMessage, 0, 0);
          }
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return EmbeddedChildDialog::DialogProc(message, wParam, lParam);
}

}  // namespace MRScript
