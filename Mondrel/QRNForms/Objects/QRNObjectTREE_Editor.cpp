/*
 * Carries the tree's animation values between the form and its edits. One table pairs each edit
 * with a value index, and both SetFormDialog and GetFormDialog walk it before the base form's
 * part. HandleMessage offers a message to the model component first, then to the base form
 * handler.
 */
#include "Mondrel/QRNForms/Objects/QRNObjectTREE_Editor.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/Objects/QRNObjectTREE.h"

namespace {

struct TreeValueEdit {
  int m_control;
  uint32_t m_value;
};
// A further value needs just a row here: limits, filling and reading follow from it.
constexpr TreeValueEdit kTreeValueEdits[] = {
    {QRNObjectTREEEditor::kTrunkFlexibilityEdit, QRNObjectTREE::kTrunkFlexibility},
    {QRNObjectTREEEditor::kBranchFlexibilityEdit, QRNObjectTREE::kBranchFlexibility},
    {QRNObjectTREEEditor::kLeafAmplitudeEdit, QRNObjectTREE::kLeafAmplitude},
    {QRNObjectTREEEditor::kLeafFrequencyEdit, QRNObjectTREE::kLeafFrequency},
};

}  // namespace

void QRNObjectTREEEditor::Install() {
  QRNObjectTREE::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNObjectTREE::SetDialogFunctions(functions);
}

void QRNObjectTREEEditor::SetFormDialog(QRNObjectTREE* form, HWND window) {
  for (const TreeValueEdit& edit : kTreeValueEdits) {
    ClampEditControl(GetDlgItem(window, edit.m_control), 0.0f, 10.0f, false, 4);
    SetDlgItemFloat(window, edit.m_control, form->GetAnimationValue(edit.m_value), 4);
  }
  form->QRNForm::SetFormDialog(window);
}

void QRNObjectTREEEditor::GetFormDialog(QRNObjectTREE* form, HWND window) {
  for (const TreeValueEdit& edit : kTreeValueEdits) {
    // No range test here: the 0 to 10 limits are put on the edits by SetFormDialog.
    form->SetAnimationValue(edit.m_value, GetDlgItemFloat(window, edit.m_control));
  }
  form->QRNForm::GetFormDialog(window);
}

bool QRNObjectTREEEditor::HandleMessage(QRNObjectTREE* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  // The model component first; a click it handled (a new model) reads the whole dialog back.
  if (form->QRNModel::HandleComponentDialogMessage(window, message, wParam, lParam, result)) {
    // HIWORD 0 is BN_CLICKED, so an edit's EN_CHANGE does not read the half-typed dialog back.
    if (message == WM_COMMAND && HIWORD(wParam) == 0) GetFormDialog(form, window);
    return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
