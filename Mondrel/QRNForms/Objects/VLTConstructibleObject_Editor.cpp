/*
 * Connects the recipe dialog to a constructible object: two form combos, a count and a conditions
 * panel on top of what the base form and its components handle. The fill runs the base first, then
 * loads each combo before selecting in it, and builds the panel before handing it the form's
 * conditions. Messages go to the base and then to the panel, which sees only what the base
 * declined. Closing takes down the container and the panel before the base.
 */
#include "Mondrel/QRNForms/Objects/VLTConstructibleObject_Editor.h"

#include <cstdlib>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/VLTConstructibleObject.h"

namespace {

// Filter for the created object combo. It tests for null before asking the type, and the context
// argument is unused because the fill passes none.
bool RecipeCreatesInventoryItem(QRNForm* form, void*) { return form != nullptr && IsInventoryItemType(form->GetFormType()); }

}  // namespace

void VLTConstructibleObjectEditor::Install() {
  VLTConstructibleObject::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  VLTConstructibleObject::SetDialogFunctions(functions);
}

void VLTConstructibleObjectEditor::SetFormDialog(VLTConstructibleObject* form, HWND window) {
  form->QRNForm::SetFormDialog(window);
  if (HWND created = GetDlgItem(window, kCreatedObjectCombo)) {
    QRNDialog::FillFormComboBoxByTypes(created, true, 0, true, &RecipeCreatesInventoryItem, nullptr, nullptr);
    // Item data is the form pointer itself, so the selection matches by identity and GetFormDialog
    // can cast the data straight back.
    ComboBoxSelectByData(created, form->GetCreatedObject());
  }
  if (HWND keywords = GetDlgItem(window, kBenchKeywordCombo)) {
    QRNDialog::FillFormComboBox(keywords, kFormTypeKYWD, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(keywords, form->GetBenchKeyword());
  }
  // The panel edits the working copy's list in place; OK commits it with the rest of the form.
  if (ConditionsPanel::CreateConditionsPanel(window, GetDlgItem(window, kConditionsPlaceholder))) {
    form->GetConditions().FillConditionsPanel(window, true);
  }
  SetDlgItemInt(window, kCreatedCountEdit, form->GetCreatedCount(), FALSE);
}

void VLTConstructibleObjectEditor::GetFormDialog(VLTConstructibleObject* form, HWND window) {
  form->QRNForm::GetFormDialog(window);
  if (HWND created = GetDlgItem(window, kCreatedObjectCombo)) {
    form->SetCreatedObject(static_cast<QRNForm*>(ComboBoxGetSelectedData(created)));
  }
  if (HWND keywords = GetDlgItem(window, kBenchKeywordCombo)) {
    form->SetBenchKeyword(static_cast<QRNForm*>(ComboBoxGetSelectedData(keywords)));
  }
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::SaveConditionColumnWidths(window);
  // When the dialog has no count edit the stored count stays as it is; reading a missing control
  // would leave the text empty and store 0.
  if (GetDlgItem(window, kCreatedCountEdit) != nullptr) {
    // The count is 16 bits: a larger number is held at 65535, not wrapped (70000 would read 4464).
    char text[32] = "";
    GetDlgItemTextA(window, kCreatedCountEdit, text, sizeof text);
    // Text without a leading number parses as 0, and a number too large for long long saturates,
    // so it still ends at 65535. The comparison is made before the narrowing cast: -3 becomes 0,
    // where the cast alone would give 65533.
    const long long typed = std::strtoll(text, nullptr, 10);
    form->SetCreatedCount(uint16_t(typed < 0 ? 0 : typed > 65535 ? 65535 : typed));
  }
}

bool VLTConstructibleObjectEditor::HandleMessage(VLTConstructibleObject* form, HWND window, uint32_t message,
                                                 WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  // The base holds the components' handlers, the container's among them: they go first, so that
  // the container's menu command 249 (also the panel's New) reaches the list it was opened on.
  if (form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result)) return true;
  intptr_t panelResult = 0;
  // The panel writes to a local, so the caller's result stays untouched by it when the message is
  // declined, and a null result pointer is accepted.
  if (!form->GetConditions().HandleConditionsPanelMessage(window, message, wParam, lParam, &panelResult)) return false;
  if (result != nullptr) *result = INT_PTR(panelResult);
  return true;
}

void VLTConstructibleObjectEditor::CloseFormDialog(VLTConstructibleObject* form, HWND window) {
  form->QRNContainer::CloseComponentDialog(window);
  // GetFormDialog makes this call too. Repeating it here covers a dialog that closes without its
  // values having been read.
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::RemoveConditionsDialogExtra(window);
  form->QRNForm::CloseFormDialog(window);
}
