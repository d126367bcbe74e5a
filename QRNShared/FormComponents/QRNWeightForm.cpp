/*
 * Stores an item's weight and answers the weight of a form by its type. GetFormWeight reads the
 * component for the listed item types and hands NPCs to an installed function, with -1 as the
 * answer when there is no weight to give. Dialog calls go to the editor's slots, and the export
 * writes one column per form.
 */
#include "QRNShared/FormComponents/QRNWeightForm.h"

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"

namespace {
// Null until the NPC class installs its function; GetFormWeight answers -1 for NPCs until then.
NPCWeightFunction s_npcWeight = nullptr;
}  // namespace

void QRNWeightForm::InitComponent() { m_weight = 0.0f; }

void QRNWeightForm::CopyComponent(BaseFormComponent* source) {
  if (const QRNWeightForm* other = dynamic_cast<QRNWeightForm*>(source)) {
    m_weight = other->m_weight;
  }
}

bool QRNWeightForm::CompareComponent(BaseFormComponent* other) {
  const QRNWeightForm* theirs = dynamic_cast<QRNWeightForm*>(other);
  return theirs == nullptr || !(theirs->m_weight == m_weight);
}

bool QRNWeightForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                 INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

bool QRNWeightForm::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void QRNWeightForm::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void QRNWeightForm::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

void QRNWeightForm::WriteExportColumn(QXString& out, const QRNWeightForm* component, bool header) {
  if (header) {
    out.Append("Weight\t");
  } else if (component == nullptr) {
    out.Append("\t");
  } else {
    QXString column;
    // Two decimals round small weights away: 1.5 is written as "1.50", but 0.001 as "0.00", so the
    // column cannot restore the exact weight.
    column.Format("%.2f\t", double(component->m_weight));
    out.Append(column.c_str());
  }
}

void SetNPCWeightFunction(NPCWeightFunction function) { s_npcWeight = function; }
NPCWeightFunction GetNPCWeightFunction() { return s_npcWeight; }

float GetFormWeight(QRNForm* form) {
  if (form == nullptr) {
    return -1.0f;
  }
  // The type decides before the component is looked for: a form of an unlisted type gives -1 even
  // if it has a weight component. A new item type with a weight needs its own case here.
  switch (form->GetFormType()) {
    case kFormTypeSCRL:
    case kFormTypeARMO:
    case kFormTypeBOOK:
    case kFormTypeCONT:
    case kFormTypeINGR:
    case kFormTypeLIGH:
    case kFormTypeMISC:
    case kFormTypeAPPA:
    case kFormTypeWEAP:
    case kFormTypeKEYM:
    case kFormTypeALCH:
    case kFormTypeSLGM:
      if (const QRNWeightForm* weight = dynamic_cast<QRNWeightForm*>(form)) {
        return weight->GetWeight();
      }
      return -1.0f;
    case kFormTypeNPC_:
      return s_npcWeight != nullptr ? s_npcWeight(form) : -1.0f;
    default:
      return -1.0f;
  }
}
