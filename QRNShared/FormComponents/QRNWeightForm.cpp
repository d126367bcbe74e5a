#include "QRNShared/FormComponents/QRNWeightForm.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

namespace {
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

bool QRNWeightForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                                 INT_PTR*) {
  if (message == WM_COMMAND && LOWORD(wParam) == kWeightControl && HIWORD(wParam) == EN_KILLFOCUS) {
    SendMessageA(window, kWeightChangedMessage, 0, 0);
  }
  return false;
}

bool QRNWeightForm::ValidateComponentDialog(HWND window) {
  if (GetDlgItem(window, kWeightControl) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_WEIGHT control for QRNWeightForm form component.");
    return false;
  }
  return true;
}

void QRNWeightForm::LoadDialog(HWND window) {
  // The field keeps to 0 .. the largest finite value. It shows four decimals,
  // but reads back with nine, so that a weight typed with more decimals than
  // shown is stored with all of them.
  ClampEditControl(GetDlgItem(window, kWeightControl), 0.0f, FLT_MAX, false, 9);
  SetDlgItemFloat(window, kWeightControl, m_weight, 4);
}

void QRNWeightForm::GetComponentDialog(HWND window) {
  if (GetDlgItem(window, kWeightControl) == nullptr) {
    return;
  }
  char text[261] = {};
  GetDlgItemTextA(window, kWeightControl, text, int(sizeof(text)));
  const float typed = std::strtof(text, nullptr);
  m_weight = typed >= 0.0f ? (typed <= FLT_MAX ? typed : FLT_MAX) : 0.0f;  // NaN and negatives become 0
}

void QRNWeightForm::WriteExportColumn(QXString& out, const QRNWeightForm* component, bool header) {
  if (header) {
    out.Append("Weight\t");
  } else if (component == nullptr) {
    out.Append("\t");
  } else {
    QXString column;
    column.Format("%.2f\t", double(component->m_weight));
    out.Append(column.c_str());
  }
}

void SetNPCWeightFunction(NPCWeightFunction function) { s_npcWeight = function; }

float GetFormWeight(QRNForm* form) {
  if (form == nullptr) {
    return -1.0f;
  }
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
