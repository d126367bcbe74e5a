/*
 * Connects the reference effect dialog to its form class through three functions that Install
 * registers. SetFormDialog loads the form into the controls, HandleMessage keeps the check boxes
 * consistent while the user edits, and GetFormDialog writes the controls back to the form. Between
 * those two steps the edits live only in the controls, since HandleMessage never touches the form.
 * Combo entries carry form pointers as item data, so selections are set and read by pointer and
 * not by text.
 */
#include "Mondrel/QRNForms/ReferenceEffectDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/VLTReferenceEffect.h"

namespace {

using Effect = VLTReferenceEffect;

// Fills one combo with the forms of a type and then selects the current one. The fill has to come
// first, because the selection searches the item data of entries already present. A window without
// the control is left alone.
void FillCombo(HWND window, int control, uint8_t formType, QRNForm* current) {
  HWND combo = GetDlgItem(window, control);
  if (combo == nullptr) return;
  QRNDialog::FillFormComboBox(combo, formType, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(combo, current);
}

// Face target only without attach to camera, inherit rotation only with it.
void ApplyEnablingRule(HWND window) {
  // The rule reads the box and not the form, so it serves both the first load and a later click
  // that the form does not know about yet.
  const bool attached = IsDlgItemChecked(window, Effect::kAttachToCameraCheck);
  EnableWindow(GetDlgItem(window, Effect::kFaceTargetCheck), attached ? FALSE : TRUE);
  EnableWindow(GetDlgItem(window, Effect::kInheritRotationCheck), attached ? TRUE : FALSE);
}

// Null means either that the control is missing or that the selected entry carries no form;
// callers treat both as no form.
QRNForm* SelectedForm(HWND window, int control) {
  HWND combo = GetDlgItem(window, control);
  return combo != nullptr ? static_cast<QRNForm*>(ComboBoxGetSelectedData(combo)) : nullptr;
}

}  // namespace

void ReferenceEffectDialog::Install() {
  QRNTFormDialogFunctions<Effect, QRNForm> functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  Effect::SetDialogFunctions(functions);
}

bool ReferenceEffectDialog::HandleMessage(Effect*, HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                          INT_PTR* result) {
  if (message != WM_COMMAND) return false;
  const int control = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (control == Effect::kArtObjectCombo && code == CBN_SELCHANGE) {
    HWND attach = GetDlgItem(window, Effect::kAttachToCameraCheck);
    if (SelectedForm(window, Effect::kArtObjectCombo) != nullptr) {
      EnableWindow(attach, TRUE);
    } else {
      // The check is removed as well as the box disabled, because a disabled box keeps its check
      // state and GetFormDialog would still store it as a set flag.
      CheckDlgButton(window, Effect::kAttachToCameraCheck, BST_UNCHECKED);
      EnableWindow(attach, FALSE);
    }
  } else if (control == Effect::kAttachToCameraCheck && code == BN_CLICKED) {
    ApplyEnablingRule(window);
  } else {
    return false;
  }
  if (result != nullptr) *result = TRUE;
  return true;
}

void ReferenceEffectDialog::SetFormDialog(Effect* form, HWND window) {
  FillCombo(window, Effect::kArtObjectCombo, kFormTypeARTO, form->GetArtObject());
  FillCombo(window, Effect::kEffectShaderCombo, kFormTypeEFSH, form->GetEffectShader());
  CheckDlgButton(window, Effect::kFaceTargetCheck, form->HasFlag(Effect::kFlagFaceTarget) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, Effect::kAttachToCameraCheck,
                 form->HasFlag(Effect::kFlagAttachToCamera) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, Effect::kInheritRotationCheck,
                 form->HasFlag(Effect::kFlagInheritRotation) ? BST_CHECKED : BST_UNCHECKED);
  // Runs after the three boxes are set, since it depends on the state of the attach to camera box;
  // CheckDlgButton sends no BN_CLICKED that would trigger it through HandleMessage.
  ApplyEnablingRule(window);
}

// Disabled boxes are read like enabled ones, so each flag follows the check mark shown, whatever
// the enabling.
void ReferenceEffectDialog::GetFormDialog(Effect* form, HWND window) {
  form->SetArtObject(SelectedForm(window, Effect::kArtObjectCombo));
  form->SetEffectShader(SelectedForm(window, Effect::kEffectShaderCombo));
  form->SetFlag(Effect::kFlagFaceTarget, IsDlgItemChecked(window, Effect::kFaceTargetCheck));
  form->SetFlag(Effect::kFlagAttachToCamera, IsDlgItemChecked(window, Effect::kAttachToCameraCheck));
  form->SetFlag(Effect::kFlagInheritRotation, IsDlgItemChecked(window, Effect::kInheritRotationCheck));
}
