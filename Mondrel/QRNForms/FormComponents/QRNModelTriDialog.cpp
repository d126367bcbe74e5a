/*
 * Browses for a TRI file and puts its path into the page's name control, leaving the rest to
 * QRNModel's handling. The component's path is not set during the browse.
 */
#include "Mondrel/QRNForms/FormComponents/QRNModelTriDialog.h"

#include "Mondrel/QRNForms/FormComponents/QRNModelDialog.h"
#include "QRNShared/FormComponents/QRNModelTri.h"

void QRNModelTriDialog::Install() {
  QRNModelTri::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  QRNModelTri::SetDialogFunctions(functions);
}

bool QRNModelTriDialog::HandleMessage(QRNModelTri* component, HWND window, uint32_t message, WPARAM wParam,
                                      LPARAM lParam, INT_PTR* result) {
  if (message != WM_COMMAND || int(LOWORD(wParam)) != component->GetDataControlId()) {
    // The qualified call runs QRNModel's own version even if QRNModelTri overrides it.
    return component->QRNModel::HandleComponentDialogMessage(window, message, wParam, lParam, result);
  }
  // The filter is a list of null-separated pairs; its written final \0 plus the literal's own
  // terminator give the double null that ends it.
  if (QRNModelDialog::BrowseModelFile(component, window, "Tri Files (*.TRI)\0*.TRI\0", "Select Tri File")) {
    char path[260] = {};
    char editorID[8] = {};
    GetDlgItemTextA(window, int(component->GetNameControlId()), path, int(sizeof(path)));
    GetDlgItemTextA(window, QRNModel::kEditorIDControl, editorID, int(sizeof(editorID)));
    if (editorID[0] == '\0') QRNModelDialog::SuggestEditorID(window, path);
  }
  if (result != nullptr) *result = 0;
  return true;
}
