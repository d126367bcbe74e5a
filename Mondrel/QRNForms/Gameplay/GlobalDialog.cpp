#include "Mondrel/QRNForms/Gameplay/GlobalDialog.h"

#include <cmath>
#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"

namespace {

// Shows value truncated to a whole number within [minimum, maximum] in the
// value edit, which then clamps to that range and takes integers only.
void ShowGlobalWholeValue(HWND window, float value, double minimum, double maximum) {
  ClampEditControl(GetDlgItem(window, QRNGlobal::kValueEdit), float(minimum), float(maximum), true, 0);
  double whole = std::trunc(double(value));
  if (!(whole >= minimum)) whole = minimum;  // NaN too
  if (whole > maximum) whole = maximum;
  SetDlgItemTextA(window, QRNGlobal::kValueEdit, std::to_string(static_cast<long long>(whole)).c_str());
}

void ShowGlobalFloatValue(HWND window, float value) {
  ClampEditControl(GetDlgItem(window, QRNGlobal::kValueEdit), -3.4028235e38f, 3.4028235e38f, false, 4);
  SetDlgItemFloat(window, QRNGlobal::kValueEdit, value, 4);
}

}  // namespace

void GlobalDialog::Install() {
  QRNGlobal::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  QRNGlobal::SetDialogFunctions(functions);
}

void GlobalDialog::SetFormDialog(QRNGlobal* form, HWND window) {
  form->QRNForm::SetFormDialog(window);
  CheckDlgButton(window, QRNGlobal::kShortRadio, BST_UNCHECKED);
  CheckDlgButton(window, QRNGlobal::kLongRadio, BST_UNCHECKED);
  CheckDlgButton(window, QRNGlobal::kFloatRadio, BST_UNCHECKED);
  CheckDlgButton(window, QRNGlobal::kConstantBox, form->IsConstant() ? BST_CHECKED : BST_UNCHECKED);
  switch (form->GetValueType()) {
    case QRNGlobal::kTypeFloat:
      CheckDlgButton(window, QRNGlobal::kFloatRadio, BST_CHECKED);
      ShowGlobalFloatValue(window, form->GetValue());
      break;
    case QRNGlobal::kTypeLong:
      CheckDlgButton(window, QRNGlobal::kLongRadio, BST_CHECKED);
      ShowGlobalWholeValue(window, form->GetValue(), -2147483648.0, 2147483648.0);
      break;
    case QRNGlobal::kTypeShort:
      CheckDlgButton(window, QRNGlobal::kShortRadio, BST_CHECKED);
      ShowGlobalWholeValue(window, form->GetValue(), -32768.0, 32767.0);
      break;
    default:
      // A type letter of none of the three checks no radio; the value is
      // shown as a float so that reading it back below keeps it.
      ShowGlobalFloatValue(window, form->GetValue());
      break;
  }
  // Read back, so that filling rounds a short or long global to its whole part.
  form->SetValue(GetDlgItemFloat(window, QRNGlobal::kValueEdit));
}

bool GlobalDialog::HandleMessage(QRNGlobal* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                 INT_PTR* result) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == QRNGlobal::kValueEdit && code == EN_KILLFOCUS) {
      form->SetValue(GetDlgItemFloat(window, QRNGlobal::kValueEdit));
      return true;
    }
    if (code == BN_CLICKED) {
      char type = '\0';
      if (id == QRNGlobal::kShortRadio) type = QRNGlobal::kTypeShort;
      if (id == QRNGlobal::kLongRadio) type = QRNGlobal::kTypeLong;
      if (id == QRNGlobal::kFloatRadio) type = QRNGlobal::kTypeFloat;
      if (type != '\0') {
        form->SetValueType(type);
        SetFormDialog(form, window);
        return true;
      }
      if (id == QRNGlobal::kConstantBox) {
        form->SetConstant(IsDlgButtonChecked(window, QRNGlobal::kConstantBox) == BST_CHECKED);
        return true;
      }
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
