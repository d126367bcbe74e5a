/*
 * Keeps a race combo box and the race held by a QRNRaceForm in step. Install hands four static
 * functions to the component. Load fills the combo and selects the current race, Get writes the
 * selected row back, and HandleMessage triggers a read-back as soon as the user picks another row.
 * No state is kept here: everything lives in the component and the combo.
 */
#include "Mondrel/QRNForms/FormComponents/QRNRaceFormDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

void QRNRaceFormDialog::Install() {
  QRNRaceForm::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  QRNRaceForm::SetDialogFunctions(functions);
}

bool QRNRaceFormDialog::Validate(QRNRaceForm*, HWND window) {
  if (GetDlgItem(window, int(QRNRaceForm::kRaceControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_RACE control for QRNRaceForm form component.");
    return false;
  }
  return true;
}

bool QRNRaceFormDialog::HandleMessage(QRNRaceForm* component, HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                      INT_PTR* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == QRNRaceForm::kRaceControl && HIWORD(wParam) == CBN_SELCHANGE) {
    // The component is read back before the two messages go out. SendMessageA returns only after
    // they are processed, so code that answers them already finds the new race.
    component->GetComponentDialog(window);
    SendMessageA(window, WM_USER + 24, 0, 0);
    SendMessageA(window, WM_USER + 10, 0, 0);
    if (result != nullptr) *result = 0;
  }
  return false;
}

void QRNRaceFormDialog::Load(QRNRaceForm* component, HWND window) {
  HWND combo = GetDlgItem(window, int(QRNRaceForm::kRaceControl));
  if (combo == nullptr) {
    return;
  }
  QRNDialog::FillFormComboBox(combo, kFormTypeRACE, true, false, nullptr, nullptr, nullptr, nullptr);
  // Row 0 stays selected when there is no race or its editor ID is not found, so a later Get
  // stores whatever row 0 carries.
  ComboBoxSetCurSel(combo, 0);
  QRNForm* race = component->GetRace();
  if (race == nullptr) {
    return;
  }
  // A start index of -1 searches the whole combo. CB_ERR is negative, hence the test for found >=
  // 0.
  const LRESULT found =
      SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(race->GetFormEditorID()));
  if (found >= 0) {
    ComboBoxSetCurSel(combo, int(found));
  } else {
    ReportWarning(WarningCategory::Editor,
                  "Could not select race \"%s\" (%08X) in LoadDialog for QRNRaceForm form component.",
                  race->GetFormEditorID(), race->GetFormID());
  }
}

void QRNRaceFormDialog::Get(QRNRaceForm* component, HWND window) {
  HWND combo = GetDlgItem(window, int(QRNRaceForm::kRaceControl));
  if (combo == nullptr) {
    return;
  }
  void* data = ComboBoxGetSelectedData(combo);
  // CB_ERR comes back as -1 cast to a pointer; it is turned into null so that it is never stored
  // as a form.
  component->SetRace(data == reinterpret_cast<void*>(intptr_t(-1)) ? nullptr : static_cast<QRNForm*>(data));
}
