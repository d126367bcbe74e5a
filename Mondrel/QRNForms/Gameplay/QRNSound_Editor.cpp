/*
 * Links one combo to a sound marker's descriptor: one function fills and selects it, the other
 * stores the choice, and both finish with the base form's part.
 */
#include "Mondrel/QRNForms/Gameplay/QRNSound_Editor.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNSound.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"

void QRNSoundEditor::Install() {
  QRNSound::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNSound::SetDialogFunctions(functions);
}

void QRNSoundEditor::SetFormDialog(QRNSound* form, HWND window) {
  HWND combo = GetDlgItem(window, kDescriptorCombo);
  QRNDialog::FillFormComboBox(combo, kFormTypeSNDR, true, false, nullptr, nullptr, nullptr, nullptr);
  // Converted to QRNForm* first, because the combo keeps untyped pointers and GetFormDialog turns
  // them back into that type.
  ComboBoxSelectByData(combo, static_cast<QRNForm*>(form->GetDescriptor()));
  form->QRNForm::SetFormDialog(window);
}

void QRNSoundEditor::GetFormDialog(QRNSound* form, HWND window) {
  auto* chosen = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kDescriptorCombo)));
  // No choice, or a form of another type, becomes null and so clears the descriptor.
  form->SetDescriptor(dynamic_cast<VLTSoundDescriptorForm*>(chosen));
  form->QRNForm::GetFormDialog(window);
}
