/*
 * Moves an item's value between its component and an edit control as an unsigned 32-bit number;
 * Load and Get cast between int32_t and uint32_t, so the bit pattern survives the round trip.
 */
#include "Mondrel/QRNForms/FormComponents/QRNValueFormDialog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QXMain/MessageHandler.h"

void QRNValueFormDialog::Install() {
  QRNValueForm::DialogFunctions functions;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  QRNValueForm::SetDialogFunctions(functions);
}

bool QRNValueFormDialog::Validate(QRNValueForm*, HWND window) {
  if (GetDlgItem(window, QRNValueForm::kValueControl) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_VALUE control for QRNValueForm form component.");
    return false;
  }
  return true;
}

void QRNValueFormDialog::Load(QRNValueForm* component, HWND window) {
  // A float cannot hold 4294967295, so the limit is the next value, 4294967296; Get applies the
  // exact one.
  ClampEditControl(GetDlgItem(window, QRNValueForm::kValueControl), 0.0f, 4294967296.0f, true, 0);
  char text[16];
  std::snprintf(text, sizeof(text), "%u", uint32_t(component->GetValue()));
  SetDlgItemTextA(window, QRNValueForm::kValueControl, text);
}

void QRNValueFormDialog::Get(QRNValueForm* component, HWND window) {
  // Without this test a missing control would parse as 0 and overwrite the value.
  if (GetDlgItem(window, QRNValueForm::kValueControl) == nullptr) {
    return;
  }
  char text[32] = {};
  GetDlgItemTextA(window, QRNValueForm::kValueControl, text, int(sizeof(text)));
  const unsigned long long parsed = std::strtoull(text, nullptr, 10);
  // 5000000000 is capped to 4294967295 and stored as -1, which the cast in Load turns back into
  // 4294967295.
  component->SetValue(int32_t(uint32_t(parsed > 0xFFFFFFFFull ? 0xFFFFFFFFull : parsed)));
}
