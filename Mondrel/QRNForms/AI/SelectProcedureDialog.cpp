/*
 * Runs a modal dialog that builds one procedure tree item. Run keeps the answer on its own stack
 * and passes its address as the dialog parameter; the dialog procedure stores that address in the
 * window's user data and fills the answer in on OK. Run reads it after the modal call has
 * returned, so the pointer stays valid for as long as the dialog is open.
 */
#include "Mondrel/QRNForms/AI/SelectProcedureDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "QRNShared/AI/IProcedure.h"
#include "QRNShared/AI/IProcedureTreeItem.h"
#include "QRNShared/AI/VLTProcedureCatalogue.h"
#include "QRNShared/AI/VLTProcedureTreeProcedure.h"
#include "QXMain/MessageHandler.h"

#include <memory>

namespace {

// What the dialog answers, handed over as the dialog's parameter.
struct SelectProcedureResult {
  // Stays null when OK could not build both the item and the procedure, so Run can return null
  // after OK too.
  IProcedureTreeItem* m_item = nullptr;
  bool m_useExisting = true;
};

INT_PTR CALLBACK SelectProcedureDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    if (lParam == 0) {
      ReportWarning(WarningCategory::Default, "Dialog box instantiated incorrectly.");
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    // Later WM_COMMAND messages find the answer here; until it is set they read null, which the OK
    // branch checks for.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
    HWND combo = GetDlgItem(dialog, SelectProcedureDialog::kProcedureCombo);
    for (uint32_t index = 0; index < kProcedureCount; ++index) {
      const char* name = GetProcedureNameAt(index);
      if (name != nullptr && IsProcedureOfferedInChooser(name)) ComboBoxAddItem(combo, name, nullptr, false);
    }
    ComboBoxSelectString(combo, kDefaultChooserProcedure);
    CheckDlgButton(dialog, SelectProcedureDialog::kUseExistingBox, BST_CHECKED);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* result = reinterpret_cast<SelectProcedureResult*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  const int id = LOWORD(wParam);
  if (id == IDOK && result != nullptr) {
    char name[64] = {};
    ComboBoxGetSelectedText(GetDlgItem(dialog, SelectProcedureDialog::kProcedureCombo), name, sizeof name);
    // The unique_ptr destroys the item unless release() below hands it to the answer.
    std::unique_ptr<IProcedureTreeItem> item(CreateProcedureTreeItem(QXFixedString("Procedure")));
    auto* procedureItem = dynamic_cast<VLTProcedureTreeProcedure*>(item.get());
    IProcedure* procedure = CreateProcedure(QXFixedString(name));
    if (procedureItem != nullptr && procedure != nullptr) {
      procedureItem->SetProcedure(procedure);
      result->m_item = item.release();
    } else {
      // The procedure was not given to an item here, so it is deleted separately; deleting null
      // does nothing.
      delete procedure;
    }
    result->m_useExisting = IsDlgButtonChecked(dialog, SelectProcedureDialog::kUseExistingBox) == BST_CHECKED;
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  if (id == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

IProcedureTreeItem* SelectProcedureDialog::Run(HWND parent, bool* useExisting) {
  SelectProcedureResult result;
  // Cancel and a dialog that fails to open both end here, with useExisting left untouched.
  if (DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kResource), parent, &SelectProcedureDialogProc,
                      reinterpret_cast<LPARAM>(&result)) != IDOK) {
    return nullptr;
  }
  if (useExisting != nullptr) *useExisting = result.m_useExisting;
  return result.m_item;
}
