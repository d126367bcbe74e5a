/*
 * Carries the attack damage between the component and its edit control: Install registers the
 * other three functions with the component, Validate requires the edit, Load shows the stored
 * number and Get parses the typed text back.
 */
#include "Mondrel/QRNForms/FormComponents/QRNAttackDamageFormDialog.h"

#include <cstdint>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/FormComponents/QRNAttackDamageForm.h"
#include "QXMain/MessageHandler.h"

void QRNAttackDamageFormDialog::Install() {
  QRNAttackDamageForm::DialogFunctions functions;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  QRNAttackDamageForm::SetDialogFunctions(functions);
}

bool QRNAttackDamageFormDialog::Validate(QRNAttackDamageForm*, HWND window) {
  if (GetDlgItem(window, int(QRNAttackDamageForm::kDamageControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing IDC_ATTACK_DAMAGE control for QRNAttackDamageForm form component.");
    return false;
  }
  return true;
}

void QRNAttackDamageFormDialog::Load(QRNAttackDamageForm* component, HWND window) {
  // Only the range setup depends on the edit; without it the SetDlgItemInt call below simply
  // fails.
  if (HWND edit = GetDlgItem(window, int(QRNAttackDamageForm::kDamageControl))) {
    ClampEditControl(edit, 0.0f, 65535.0f, true, 0);
  }
  // The stored field itself, not the virtual getter.
  SetDlgItemInt(window, int(QRNAttackDamageForm::kDamageControl), *component->GetAttackDamageField(), FALSE);
}

void QRNAttackDamageFormDialog::Get(QRNAttackDamageForm* component, HWND window) {
  if (GetDlgItem(window, int(QRNAttackDamageForm::kDamageControl)) == nullptr) {
    return;
  }
  BOOL ok = FALSE;
  const UINT value = GetDlgItemInt(window, int(QRNAttackDamageForm::kDamageControl), &ok, FALSE);
  // Empty or non-numeric text leaves ok FALSE, so the component keeps its damage. The cap comes
  // before the narrowing cast: 70000 is stored as 65535, where the cast alone would wrap it to
  // 4464.
  if (ok) component->SetAttackDamage(uint16_t(value > 0xFFFF ? 0xFFFF : value));
}
