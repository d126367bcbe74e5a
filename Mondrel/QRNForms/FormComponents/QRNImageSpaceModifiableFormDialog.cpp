/*
 * Shows and reads back the imagespace modifier chosen in one combo box. Load fills the list and
 * finds the entry by editor ID, while Get uses the form pointer in the entry's item data. Without
 * the combo, Load and Get leave the component as it is.
 */
#include "Mondrel/QRNForms/FormComponents/QRNImageSpaceModifiableFormDialog.h"

#include <cstdint>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/FormComponents/QRNImageSpaceModifiableForm.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

void QRNImageSpaceModifiableFormDialog::Install() {
  QRNImageSpaceModifiableForm::DialogFunctions functions;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  QRNImageSpaceModifiableForm::SetDialogFunctions(functions);
}

bool QRNImageSpaceModifiableFormDialog::Validate(QRNImageSpaceModifiableForm*, HWND window) {
  if (GetDlgItem(window, int(QRNImageSpaceModifiableForm::kModifierControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_IMAGESPACEMODIFIER control for QRNImageSpaceModifiableForm form component.");
    return false;
  }
  return true;
}

void QRNImageSpaceModifiableFormDialog::Load(QRNImageSpaceModifiableForm* component, HWND window) {
  HWND combo = GetDlgItem(window, int(QRNImageSpaceModifiableForm::kModifierControl));
  if (combo == nullptr) {
    return;
  }
  QRNDialog::FillImageSpaceModifierComboBox(combo);
  // Selecting entry 0 first gives the result for a component without a modifier and for one that
  // is not in the list.
  ComboBoxSetCurSel(combo, 0);
  QRNForm* modifier = component->GetModifier();
  if (modifier == nullptr) {
    return;
  }
  // Starting at -1 searches the whole list. The entire text has to match, but upper and lower case
  // count as equal.
  const LRESULT found =
      SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(modifier->GetFormEditorID()));
  if (found >= 0) {
    ComboBoxSetCurSel(combo, int(found));
  } else {
    ReportWarning(WarningCategory::Editor,
                  "Could not select imagespace modifier \"%s\" (%08X) in LoadDialog for QRNImageSpaceModifiableForm "
                  "form component.",
                  modifier->GetFormEditorID(), modifier->GetFormID());
  }
}

void QRNImageSpaceModifiableFormDialog::Get(QRNImageSpaceModifiableForm* component, HWND window) {
  HWND combo = GetDlgItem(window, int(QRNImageSpaceModifiableForm::kModifierControl));
  if (combo == nullptr) {
    return;
  }
  void* data = ComboBoxGetSelectedData(combo);
  // Both -1 and null item data clear the modifier.
  component->SetModifier(data == reinterpret_cast<void*>(intptr_t(-1)) ? nullptr : static_cast<QRNForm*>(data));
}
