/*
 * Shows a word of power's translation in an edit and stores it back, running the base form's part
 * after its own in both directions.
 */
#include "Mondrel/QRNForms/Gameplay/QRNWordOfPower_Editor.h"

#include "QRNShared/QRNForms/Gameplay/QRNWordOfPower.h"

void QRNWordOfPowerEditor::Install() {
  QRNWordOfPower::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNWordOfPower::SetDialogFunctions(functions);
}

void QRNWordOfPowerEditor::SetFormDialog(QRNWordOfPower* form, HWND window) {
  SetDlgItemTextA(window, QRNWordOfPower::kTranslationControl, form->GetTranslation().GetText());
  form->QRNForm::SetFormDialog(window);
}

void QRNWordOfPowerEditor::GetFormDialog(QRNWordOfPower* form, HWND window) {
  if (GetDlgItem(window, QRNWordOfPower::kTranslationControl) != nullptr) {
    // One byte more than the limit, for the terminator; GetDlgItemTextA cuts longer input to fit,
    // so 300 typed characters arrive as 255.
    char text[QRNWordOfPower::kMaxTranslationLength + 1] = "";
    GetDlgItemTextA(window, QRNWordOfPower::kTranslationControl, text, sizeof text);
    // The string-table tag stays in front of the new text.
    form->SetTranslation(text);
  }
  form->QRNForm::GetFormDialog(window);
}
