/*
 * Moves a keyword's colour between the form and a colour control on its dialog, and leaves the
 * rest of the dialog to the QRNForm base. Install puts the three functions into VLTKeyword's
 * slots. SetFormDialog makes the control when the dialog has none, and GetFormDialog and
 * HandleMessage later find it again by its id.
 */
#include "Mondrel/QRNForms/Character/KeywordDialog.h"

#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/Character/VLTKeyword.h"
#include "QXMain/MessageHandler.h"

namespace {

// Null both when no control is registered and when the registered one reports no controls;
// SetFormDialog needs a second lookup to tell the two apart.
QRNColorControl* FindUsable(HWND window) {
  QRNColorControl* control = QRNDialog::FindColorControl(window, uint32_t(VLTKeyword::kColorControl));
  return control != nullptr && control->HasControls() ? control : nullptr;
}

}  // namespace

void KeywordDialog::Install() {
  VLTKeyword::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTKeyword::SetDialogFunctions(functions);
}

void KeywordDialog::SetFormDialog(VLTKeyword* form, HWND window) {
  QRNColorControl* control = FindUsable(window);
  if (control == nullptr && QRNDialog::FindColorControl(window, uint32_t(VLTKeyword::kColorControl)) == nullptr) {
    const ColorControlIDs defaultIDs;
    control = QRNDialog::AddColorControl(window, &defaultIDs);
    if (control != nullptr && !control->HasControls()) control = nullptr;
  }
  if (control == nullptr) {
    ReportWarning(WarningCategory::Dialogue, "Failed to create valid color control in keyword dialog.");
  } else {
    control->SetColor(form->GetColor());
  }
  form->QRNForm::SetFormDialog(window);
}

void KeywordDialog::GetFormDialog(VLTKeyword* form, HWND window) {
  if (QRNColorControl* control = FindUsable(window)) {
    // The control shows red, green and blue only: an unset colour (0xFFFFFFFF)
    // comes back as white, which is no change and keeps the colour unset.
    const uint32_t shown = control->GetColor();
    // The mask drops the top byte: a stored 0xFF102030 equals a shown 0x00102030, so the form
    // keeps its value, top byte included.
    if (shown != (form->GetColor() & 0x00FFFFFFu)) form->SetColor(shown);
  }
  form->QRNForm::GetFormDialog(window);
}

bool KeywordDialog::HandleMessage(VLTKeyword* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                  INT_PTR* result) {
  // The base goes first; a message it handles does not reach the colour control.
  if (form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result)) return true;
  QRNColorControl* control = QRNDialog::FindColorControl(window, uint32_t(VLTKeyword::kColorControl));
  return control != nullptr && control->HandleMessage(window, message, wParam, lParam, result);
}
