/*
 * Shows a texture-swap model's path on a form's page and hands editing over to a separate modal
 * dialog that works on the same component. When that dialog closes, HandleMessage reloads the page
 * from the component, so the page itself never writes the path back.
 */
#include "Mondrel/QRNForms/FormComponents/QRNModelTextureSwapDialog.h"

#include "Mondrel/QRNForms/FormComponents/ModelDataDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNModelDialog.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QXMain/MessageHandler.h"

namespace {
constexpr int kModelDataDialogResource = 3266;
}  // namespace

void QRNModelTextureSwapDialog::Install() {
  QRNModelTextureSwap::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  QRNModelTextureSwap::SetDialogFunctions(functions);
}

bool QRNModelTextureSwapDialog::HandleMessage(QRNModelTextureSwap* component, HWND window, uint32_t message,
                                              WPARAM wParam, LPARAM, INT_PTR* result) {
  if (message != WM_COMMAND || int(LOWORD(wParam)) != component->GetDataControlId() || HIWORD(wParam) != 0) {
    return false;
  }
  // The call returns when the dialog has closed, so the reload below sees its edits. Its return
  // value is ignored, and the page is refreshed however the dialog ended.
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kModelDataDialogResource), window, &ModelDataDialogProc,
                  reinterpret_cast<LPARAM>(component));
  component->LoadDialog(window);
  SendMessageA(window, QRNModel::kRefreshDialogMessage, 0, 0);
  // SendMessageA has finished the page's refresh by now, so clearing the box here overrides any
  // state the refresh gave it.
  CheckDlgButton(window, QRNModel::kDistantLODControl, BST_UNCHECKED);
  if (result != nullptr) {
    *result = 0;
  }
  return true;
}

bool QRNModelTextureSwapDialog::Validate(QRNModelTextureSwap* component, HWND window) {
  return QRNModelDialog::ValidateModelControls(window, int(component->GetDisplayControlId()),
                                               int(component->GetDataControlId()));
}

void QRNModelTextureSwapDialog::Load(QRNModelTextureSwap* component, HWND window) {
  SetDlgItemTextA(window, int(component->GetDisplayControlId()), component->GetModelPath());
}
