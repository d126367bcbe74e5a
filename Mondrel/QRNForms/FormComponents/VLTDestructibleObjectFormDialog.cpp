/*
 * Connects a button on the destructible component's page to the modal data dialog. Install hands
 * three static functions to the component class, which reaches this code through those slots.
 * Nothing is stored here: each call gets the component and page window it works on, and the
 * component's data decides the caption.
 */
#include "Mondrel/QRNForms/FormComponents/VLTDestructibleObjectFormDialog.h"

#include "Mondrel/QRNForms/FormComponents/VLTDestructibleObjectDialog.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QXMain/MessageHandler.h"

namespace {
constexpr int kDestructibleDataDialogResource = 321;
constexpr UINT kDestructiblePageRefreshMessage = WM_USER + 10;
}  // namespace

void VLTDestructibleObjectFormDialog::Install() {
  VLTDestructibleObjectForm::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  VLTDestructibleObjectForm::SetDialogFunctions(functions);
}

bool VLTDestructibleObjectFormDialog::HandleMessage(VLTDestructibleObjectForm* component, HWND window,
                                                    uint32_t message, WPARAM wParam, LPARAM, INT_PTR* result) {
  // Anything but a click of this button returns false and leaves the result untouched.
  if (message != WM_COMMAND || LOWORD(wParam) != VLTDestructibleObjectForm::kButtonControl ||
      HIWORD(wParam) != BN_CLICKED) {
    return false;
  }
  // The call returns only once the dialog has closed. Its return value is not examined, so the two
  // refresh steps run after a cancel as well.
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kDestructibleDataDialogResource), window, &DestructibleObjectDialogProc,
                  reinterpret_cast<LPARAM>(component));
  // The dialog may have added or removed the data, which would leave the caption stale.
  component->LoadDialog(window);
  SendMessageA(window, kDestructiblePageRefreshMessage, 0, 0);
  if (result != nullptr) {
    *result = 0;
  }
  return true;
}

bool VLTDestructibleObjectFormDialog::Validate(VLTDestructibleObjectForm*, HWND window) {
  if (GetDlgItem(window, VLTDestructibleObjectForm::kButtonControl) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing IDC_DESTRUCTIBLE_OBJECT_BUTTON control for VLTDestructibleObjectForm form "
                  "component.");
    return false;
  }
  return true;
}

void VLTDestructibleObjectFormDialog::Load(VLTDestructibleObjectForm* component, HWND window) {
  SetDlgItemTextA(window, VLTDestructibleObjectForm::kButtonControl,
                  component->GetData() != nullptr ? "编辑可破坏物件数据" : "添加可破坏物件数据");
}
