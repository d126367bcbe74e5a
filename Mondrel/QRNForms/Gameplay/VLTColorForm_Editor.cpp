/*
 * Shows a colour form's colour and playable flag in its dialog and reads them back. Install
 * registers the three functions with VLTColorForm; each also calls the QRNForm version, so the
 * base part of the dialog keeps working. SetFormDialog finds or adds the colour control that the
 * other two look up later by the same default IDs.
 */
#include "Mondrel/QRNForms/Gameplay/VLTColorForm_Editor.h"

#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/Gameplay/VLTColorForm.h"
#include "QXMain/MessageHandler.h"

void VLTColorFormEditor::Install() {
  VLTColorForm::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTColorForm::SetDialogFunctions(functions);
}

void VLTColorFormEditor::SetFormDialog(VLTColorForm* form, HWND window) {
  form->QRNForm::SetFormDialog(window);
  if (QRNColorControl* colour = QRNDialog::FindOrAddColorControl(window, ColorControlIDs())) {
    colour->SetColor(form->GetColorValue());
  } else {
    ReportWarning(WarningCategory::Dialogue, "Failed to create valid color control in ColorForm dialog.");
  }
  CheckDlgButton(window, VLTColorForm::kPlayableBox, form->IsPlayable() ? BST_CHECKED : BST_UNCHECKED);
}

void VLTColorFormEditor::GetFormDialog(VLTColorForm* form, HWND window) {
  form->QRNForm::GetFormDialog(window);
  // If no usable control is found, the form keeps its colour.
  if (QRNColorControl* colour = QRNDialog::FindUsableColorControl(window, ColorControlIDs())) {
    form->SetColorValue(colour->GetColor());
  }
  const bool playable = IsDlgButtonChecked(window, VLTColorForm::kPlayableBox) == BST_CHECKED;
  // Only the playable bit is replaced; the other colour flags are carried over.
  form->SetColorFlags((form->GetColorFlags() & ~VLTColorForm::kFlagPlayable) |
                      (playable ? VLTColorForm::kFlagPlayable : 0u));
}

bool VLTColorFormEditor::HandleMessage(VLTColorForm* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                       INT_PTR* result) {
  const bool handled = form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
  QRNColorControl* colour = QRNDialog::FindColorControl(window, uint32_t(ColorControlIDs().m_red));
  // The control is tested first in the expression, so it sees the message even when the base has
  // already handled it. Either one handling it makes the result true.
  return (colour != nullptr && colour->HandleMessage(window, message, wParam, lParam, result)) || handled;
}
