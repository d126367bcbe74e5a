/*
 * Moves the static's marker flag, maximum angle and directional material between the form and its
 * dialog controls. Install hands the three functions to the static class as its dialog slots;
 * SetFormDialog fills the controls, GetFormDialog reads them back, and both end with the base
 * form's part. HandleMessage looks at the distant-LOD clicks first and passes on what it does not
 * finish.
 */
#include "Mondrel/QRNForms/Objects/QRNObjectSTAT_Editor.h"

#include "Mondrel/HeightMapEditor/StaticLODDialog.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"

namespace {

// Writes the whole flag word back with one mask changed, so the other flags survive: 0x5 with mask
// 0x4 cleared gives 0x1.
void SetStaticFormFlag(QRNForm* form, uint32_t flag, bool set) {
  form->SetFlags(set ? form->GetFlags() | flag : form->GetFlags() & ~flag);
}

}  // namespace

void QRNObjectSTATEditor::Install() {
  QRNObjectSTAT::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNObjectSTAT::SetDialogFunctions(functions);
}

void QRNObjectSTATEditor::SetFormDialog(QRNObjectSTAT* form, HWND window) {
  CheckDlgButton(window, kMarkerCheck, (form->GetFlags() & QRNObject::kFlagMarker) != 0 ? BST_CHECKED : BST_UNCHECKED);
  ClampEditControl(GetDlgItem(window, kMaxAngleEdit), QRNObjectSTAT::kMinMaxAngle, QRNObjectSTAT::kMaxMaxAngle, false, 4);
  SetDlgItemFloat(window, kMaxAngleEdit, form->GetMaxAngle(), 4);
  HWND materials = GetDlgItem(window, kMaterialCombo);
  QRNDialog::FillFormComboBox(materials, kFormTypeMATO, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(materials, form->GetMaterial());
  EnableDlgItem(window, kMaterialCombo, true);
  EnableDlgItem(window, kMaxAngleEdit, true);
  // The stored flag decides here; afterwards each click on the distant-LOD box does, through
  // HandleMessage.
  EnableDlgItem(window, kLODTexturesButton, (form->GetFlags() & QRNObjectSTAT::kFlagHasDistantLOD) != 0);
  // The qualified name runs QRNForm's own version, not an override, which could lead back into
  // this function.
  form->QRNForm::SetFormDialog(window);
}

void QRNObjectSTATEditor::GetFormDialog(QRNObjectSTAT* form, HWND window) {
  SetStaticFormFlag(form, QRNObject::kFlagMarker, IsDlgButtonChecked(window, kMarkerCheck) == BST_CHECKED);
  form->SetMaxAngle(GetDlgItemFloat(window, kMaxAngleEdit));
  form->SetMaterial(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kMaterialCombo))));
  form->QRNForm::GetFormDialog(window);
}

bool QRNObjectSTATEditor::HandleMessage(QRNObjectSTAT* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  // Use distant LOD: the LOD textures button and the LOD-only box follow the box.
  if (message == WM_COMMAND && LOWORD(wParam) == kDistantLODCheck && HIWORD(wParam) == BN_CLICKED) {
    // No return in this branch: a click changes what is enabled, and the message still reaches the
    // base handler. The flag itself is not written here.
    const bool ticked = IsDlgButtonChecked(window, kDistantLODCheck) == BST_CHECKED;
    EnableDlgItem(window, kLODTexturesButton, ticked);
    EnableDlgItem(window, kLODOnlyCheck, ticked);
  }
  // The LOD models go into this dialog's working copy: the LOD dialog is owned
  // by it and closes with it.
  if (message == WM_COMMAND && LOWORD(wParam) == kLODTexturesButton && HIWORD(wParam) == BN_CLICKED) {
    ShowStaticLODDialog(form, window);
    if (result != nullptr) *result = 1;
    return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
