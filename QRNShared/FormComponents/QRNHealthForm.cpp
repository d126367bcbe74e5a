/*
 * Copies, compares and exports one 32-bit health number; a component of another class gives
 * nothing to copy and counts as different.
 */
#include "QRNShared/FormComponents/QRNHealthForm.h"

#include "QXCore/QXString.h"

void QRNHealthForm::CopyComponent(BaseFormComponent* source) {
  if (const QRNHealthForm* other = dynamic_cast<QRNHealthForm*>(source)) m_health = other->m_health;
}

bool QRNHealthForm::CompareComponent(BaseFormComponent* other) {
  const QRNHealthForm* theirs = dynamic_cast<QRNHealthForm*>(other);
  // True means different, so a failed cast reports a change.
  return theirs == nullptr || theirs->m_health != m_health;
}

void QRNHealthForm::WriteExportColumn(QXString& out, const QRNHealthForm* component, bool header) {
  if (header) {
    out.Append("Health\t");
  } else if (component == nullptr) {
    out.Append("\t");
  } else {
    QXString value;
    value.Format("%i\t", int(component->m_health));
    out.Append(value.c_str());
  }
}
