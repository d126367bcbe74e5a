#include "Mondrel/QRNForms/FormComponents/QRNWeightFormDialog.h"

#include <cfloat>
#include <cstdlib>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QXMain/MessageHandler.h"

void QRNWeightFormDialog::Install() {
  QRNWeightForm::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  QRNWeightForm::SetDialogFunctions(functions);
}

bool QRNWeightFormDialog::HandleMessage(QRNWeightForm*, HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                        INT_PTR*) {
  if (message == WM_COMMAND && LOWORD(wParam) == QRNWeightForm::kWeightControl && HIWORD(wParam) == EN_KILLFOCUS) {
    SendMessageA(window, QRNWeightForm::kWeightChangedMessage, 0, 0);
  }
  return false;
}

bool QRNWeightFormDialog::Validate(QRNWeightForm*, HWND window) {
  if (GetDlgItem(window, QRNWeightForm::kWeightControl) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_WEIGHT control for QRNWeightForm form component.");
    return false;
  }
  return true;
}

void QRNWeightFormDialog::Load(QRNWeightForm* component, HWND window) {
  // The field keeps to 0 .. the largest finite value. It shows four decimals,
  // but reads back with nine, so that a weight typed with more decimals than
  // shown is stored with all of them.
  ClampEditControl(GetDlgItem(window, QRNWeightForm::kWeightControl), 0.0f, FLT_MAX, false, 9);
  SetDlgItemFloat(window, QRNWeightForm::kWeightControl, component->GetWeight(), 4);
}

void QRNWeightFormDialog::Get(QRNWeightForm* component, HWND window) {
  if (GetDlgItem(window, QRNWeightForm::kWeightControl) == nullptr) {
    return;
  }
  char text[261] = {};
  GetDlgItemTextA(window, QRNWeightForm::kWeightControl, text, int(sizeof(text)));
  const float typed = std::strtof(text, nullptr);
  component->SetWeight(typed >= 0.0f ? (typed <= FLT_MAX ? typed : FLT_MAX) : 0.0f);  // NaN and negatives become 0
}
