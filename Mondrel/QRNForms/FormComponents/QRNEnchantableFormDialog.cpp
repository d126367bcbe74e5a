/*
 * Moves an object's enchantment and amount between its component and the dialog's controls.
 * Install hands the functions to the component, which comes back as an argument of Load and Get,
 * so no state is kept here between calls. Load picks the combo entry by its text, the editor ID,
 * while Get takes the item data as a form pointer, so the combo filler has to store form pointers
 * there. Both skip a control that the dialog lacks.
 */
#include "Mondrel/QRNForms/FormComponents/QRNEnchantableFormDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/FormComponents/QRNEnchantableForm.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void QRNEnchantableFormDialog::Install() {
  QRNEnchantableForm::DialogFunctions functions;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  QRNEnchantableForm::SetDialogFunctions(functions);
}

bool QRNEnchantableFormDialog::Validate(QRNEnchantableForm*, HWND window) {
  if (GetDlgItem(window, QRNEnchantableForm::kEnchantmentCombo) != nullptr) return true;
  ReportWarning(WarningCategory::Editor,
                "Dialog box missing IDC_ENCHANTING control for QRNEnchantableForm form component.");
  return false;
}

void QRNEnchantableFormDialog::Load(QRNEnchantableForm* component, HWND window) {
  if (HWND combo = GetDlgItem(window, QRNEnchantableForm::kEnchantmentCombo)) {
    // A cast across the object from the component to the form it is part of. It gives null when
    // the component belongs to no form, and the filter below then gets a null owner.
    const QRNForm* owner = dynamic_cast<QRNForm*>(component);
    QRNDialog::FillEnchantmentComboBox(combo, true, [owner](const QRNForm* enchantment) {
      return IsValidEnchantmentForObject(enchantment, owner);
    });
    // Entry 0 is the fallback: it stays selected when there is no enchantment or when the search
    // below finds none.
    ComboBoxSetCurSel(combo, 0);
    if (QRNForm* enchantment = component->GetEnchantmentForm(); enchantment != nullptr) {
      const char* editorID = enchantment->GetFormEditorID();
      const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
      int found = -1;
      for (int i = 0; i < count && found < 0; ++i) {
        char text[260] = {};
        // CB_GETLBTEXT takes no buffer size, so the length is checked first: 259 characters still
        // fit with the terminator, and an entry of 260 is passed over.
        if (SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(i), 0) < LRESULT(sizeof text)) {
          SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
          if (std::strcmp(text, editorID) == 0) found = i;
        }
      }
      if (found >= 0) {
        ComboBoxSetCurSel(combo, found);
      } else {
        ReportWarning(WarningCategory::Editor,
                      "Could not select enchanting \"%s\" (%08X) in LoadDialog for QRNEnchantableForm form component.",
                      editorID, enchantment->GetFormID());
      }
    }
  }
  if (HWND amount = GetDlgItem(window, QRNEnchantableForm::kAmountEdit)) {
    ClampEditControl(amount, 0.0f, 65535.0f, true, 0);
    char text[16];
    std::snprintf(text, sizeof text, "%u", unsigned(component->GetAmount()));
    SetDlgItemTextA(window, QRNEnchantableForm::kAmountEdit, text);
  }
}

void QRNEnchantableFormDialog::Get(QRNEnchantableForm* component, HWND window) {
  if (GetDlgItem(window, QRNEnchantableForm::kEnchantmentCombo) != nullptr) {
    const LRESULT selection = SendDlgItemMessageA(window, QRNEnchantableForm::kEnchantmentCombo, CB_GETCURSEL, 0, 0);
    // No selection and failed item data both end up as -1, and together with 0 they clear the
    // enchantment.
    const LRESULT data = selection == CB_ERR ? LRESULT(-1)
                                             : SendDlgItemMessageA(window, QRNEnchantableForm::kEnchantmentCombo,
                                                                   CB_GETITEMDATA, WPARAM(selection), 0);
    component->SetEnchantment(data == -1 || data == 0 ? nullptr : reinterpret_cast<QRNForm*>(data));
  }
  if (GetDlgItem(window, QRNEnchantableForm::kAmountEdit) != nullptr) {
    char text[32] = {};
    GetDlgItemTextA(window, QRNEnchantableForm::kAmountEdit, text, int(sizeof text));
    // Text without a leading number gives 0. The clamp comes before the cast because a bare cast
    // would wrap: 70000 is stored as 65535, not as 4464.
    const long value = std::strtol(text, nullptr, 10);
    component->SetAmount(uint16_t(std::clamp<long>(value, 0, 65535)));
  }
}
