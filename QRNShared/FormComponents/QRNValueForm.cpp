#include "QRNShared/FormComponents/QRNValueForm.h"

#include <cstdio>
#include <cstdlib>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

namespace {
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

bool QRNValueForm::ValidateComponentDialog(HWND window) {
  if (GetDlgItem(window, kValueControl) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_VALUE control for QRNValueForm form component.");
    return false;
  }
  return true;
}

void QRNValueForm::LoadDialog(HWND window) {
  ClampEditControl(GetDlgItem(window, kValueControl), 0.0f, 4294967296.0f, true, 0);
  char text[16];
  std::snprintf(text, sizeof(text), "%u", uint32_t(m_value));
  SetDlgItemTextA(window, kValueControl, text);
}

void QRNValueForm::GetComponentDialog(HWND window) {
  if (GetDlgItem(window, kValueControl) == nullptr) {
    return;
  }
  char text[32] = {};
  GetDlgItemTextA(window, kValueControl, text, int(sizeof(text)));
  const unsigned long long parsed = std::strtoull(text, nullptr, 10);
  m_value = int32_t(uint32_t(parsed > 0xFFFFFFFFull ? 0xFFFFFFFFull : parsed));
}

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

int32_t GetFormValue(QRNForm* form) {
  if (form == nullptr) {
    return -1;
  }
  if (const QRNValueForm* value = dynamic_cast<QRNValueForm*>(form)) {
    return value->GetValue();
  }
  if (s_magicItemCost != nullptr && IsMagicItemType(form->GetFormType())) {
    return s_magicItemCost(form);
  }
  return -1;
}
