/*
 * Copies, compares and exports one 16-bit damage value, and hands the dialog calls to the
 * installed function table. The component is found by dynamic_cast, so a source or form of another
 * kind is passed over instead of misread.
 */
#include "QRNShared/FormComponents/QRNAttackDamageForm.h"

#include <cstdio>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"

void QRNAttackDamageForm::CopyComponent(BaseFormComponent* source) {
  if (const QRNAttackDamageForm* other = dynamic_cast<QRNAttackDamageForm*>(source)) {
    m_damage = other->GetAttackDamage();
  }
}

bool QRNAttackDamageForm::CompareComponent(BaseFormComponent* other) {
  const QRNAttackDamageForm* theirs = dynamic_cast<QRNAttackDamageForm*>(other);
  // True means different: damages 10 and 12 give true, 10 and 10 false, and a component of another
  // type counts as different.
  return theirs == nullptr || theirs->GetAttackDamage() != GetAttackDamage();
}

bool QRNAttackDamageForm::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void QRNAttackDamageForm::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void QRNAttackDamageForm::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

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
  // The longest value, 65535 with its tab, needs 7 bytes including the zero.
  if (component != nullptr) std::snprintf(text, sizeof text, "%i\t", int(component->GetAttackDamage()));
  out.Append(text);
}
