#include "QRNShared/FormComponents/QRNAttackDamageForm.h"

#include <cstdio>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"

#include "Platform/Win32/Win32.h"

void QRNAttackDamageForm::CopyComponent(BaseFormComponent* source) {
  if (const QRNAttackDamageForm* other = dynamic_cast<QRNAttackDamageForm*>(source)) {
    m_damage = other->GetAttackDamage();
  }
}

bool QRNAttackDamageForm::CompareComponent(BaseFormComponent* other) {
  const QRNAttackDamageForm* theirs = dynamic_cast<QRNAttackDamageForm*>(other);
  return theirs == nullptr || theirs->GetAttackDamage() != GetAttackDamage();
}

bool QRNAttackDamageForm::ValidateComponentDialog(HWND window) {
  if (GetDlgItem(window, int(kDamageControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing IDC_ATTACK_DAMAGE control for QRNAttackDamageForm form component.");
    return false;
  }
  return true;
}

void QRNAttackDamageForm::LoadDialog(HWND window) {
  if (HWND edit = GetDlgItem(window, int(kDamageControl))) ClampEditControl(edit, 0.0f, 65535.0f, true, 0);
  SetDlgItemInt(window, int(kDamageControl), m_damage, FALSE);
}

void QRNAttackDamageForm::GetComponentDialog(HWND window) {
  if (GetDlgItem(window, int(kDamageControl)) == nullptr) {
    return;
  }
  BOOL ok = FALSE;
  const UINT value = GetDlgItemInt(window, int(kDamageControl), &ok, FALSE);
  if (ok) m_damage = uint16_t(value > 0xFFFF ? 0xFFFF : value);
}

uint16_t QRNAttackDamageForm::GetAttackDamageOf(QRNForm* form) {
  const QRNAttackDamageForm* component = form != nullptr ? dynamic_cast<QRNAttackDamageForm*>(form) : nullptr;
  return component != nullptr ? component->GetAttackDamage() : 0;
}

void QRNAttackDamageForm::WriteExportColumn(QXString& out, const QRNAttackDamageForm* component, bool header) {
  if (header) {
    out.Append("Attack Damage\t");
    return;
  }
  char text[16] = "\t";
  if (component != nullptr) std::snprintf(text, sizeof text, "%i\t", int(component->GetAttackDamage()));
  out.Append(text);
}
