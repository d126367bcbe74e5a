/*
 * Stores an item's gold value and answers what a form is worth, whether or not it has a value
 * component. GetFormValue reads the component first and otherwise asks a cost function that the
 * magic classes install, so this code needs no knowledge of effects. Dialog work is forwarded to
 * the editor's slots.
 */
#include "QRNShared/FormComponents/QRNValueForm.h"

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"

namespace {
// Null until SetMagicItemCostFunction is called; until then a magic item without a value component
// is answered with -1.
MagicItemCostFunction s_magicItemCost = nullptr;

bool IsMagicItemType(uint8_t formType) {
  return formType == kFormTypeSPEL || formType == kFormTypeENCH || formType == kFormTypeALCH ||
         formType == kFormTypeSCRL || formType == kFormTypeINGR;
}
}  // namespace

void QRNValueForm::InitComponent() { m_value = 0; }

void QRNValueForm::CopyComponent(BaseFormComponent* source) {
  if (const QRNValueForm* other = dynamic_cast<QRNValueForm*>(source)) {
    m_value = other->m_value;
  }
}

bool QRNValueForm::CompareComponent(BaseFormComponent* other) {
  const QRNValueForm* theirs = dynamic_cast<QRNValueForm*>(other);
  return theirs == nullptr || theirs->m_value != m_value;
}

bool QRNValueForm::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void QRNValueForm::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void QRNValueForm::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

void QRNValueForm::WriteExportColumn(QXString& out, const QRNValueForm* component, bool header) {
  if (header) {
    out.Append("Value\t");
  } else if (component == nullptr) {
    out.Append("\t");
  } else {
    QXString column;
    column.Format("%i\t", component->m_value);
    out.Append(column.c_str());
  }
}

void SetMagicItemCostFunction(MagicItemCostFunction function) { s_magicItemCost = function; }
MagicItemCostFunction GetMagicItemCostFunction() { return s_magicItemCost; }

int32_t GetFormValue(QRNForm* form) {
  if (form == nullptr) {
    return -1;
  }
  // The component comes before the cost, so an ALCH form with a stored value of 25 gives 25
  // whatever its effects cost. A stored 0 is returned as 0, distinct from the -1 for no value.
  if (const QRNValueForm* value = dynamic_cast<QRNValueForm*>(form)) {
    return value->GetValue();
  }
  if (s_magicItemCost != nullptr && IsMagicItemType(form->GetFormType())) {
    return s_magicItemCost(form);
  }
  return -1;
}
