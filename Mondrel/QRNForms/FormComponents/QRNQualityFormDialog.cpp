#include "Mondrel/QRNForms/FormComponents/QRNQualityFormDialog.h"

#include <cstdint>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/FormComponents/QRNQualityForm.h"

void QRNQualityFormDialog::Install() {
  QRNQualityForm::DialogFunctions functions;
  functions.m_load = &Load;
  functions.m_get = &Get;
  QRNQualityForm::SetDialogFunctions(functions);
}

void QRNQualityFormDialog::Load(QRNQualityForm* component, HWND window) {
  HWND combo = GetDlgItem(window, int(QRNQualityForm::kQualityControl));
  if (combo == nullptr) {
    return;
  }
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (uint32_t grade = 0; grade < QRNQualityForm::kGradeCount; ++grade) {
    ComboBoxAddItem(combo, QRNQualityForm::GetGradeName(grade), reinterpret_cast<void*>(uintptr_t(grade)), false);
  }
  // A grade without a name (above 4, from a file) is shown as no selection.
  const uint32_t quality = component->GetQuality();
  ComboBoxSetCurSel(combo, quality < QRNQualityForm::kGradeCount ? int(quality) : -1);
}

void QRNQualityFormDialog::Get(QRNQualityForm* component, HWND window) {
  HWND combo = GetDlgItem(window, int(QRNQualityForm::kQualityControl));
  if (combo == nullptr) {
    return;
  }
  if (SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) {
    // Nothing chosen: 0, except that a grade the list could not show stays as it is.
    if (component->GetQuality() < QRNQualityForm::kGradeCount) component->SetQuality(0);
    return;
  }
  component->SetQuality(uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo))));
}
