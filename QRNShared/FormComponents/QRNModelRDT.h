#pragma once
// QRNModelRDT: the ragdoll constraint template of a biped model form. Its
// browse button picks a ".RDT" file below "Data\Meshes\" into the name control.

#include "Platform/Win32/Win32User.h"
#include "QRNShared/FormComponents/QRNModel.h"

class QRNModelRDT : public QRNModel {
 public:
  // The browse button (the data control); every other message goes to QRNModel.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override {
    if (message != WM_COMMAND || int(LOWORD(wParam)) != GetDataControlId()) {
      return QRNModel::HandleComponentDialogMessage(window, message, wParam, lParam, result);
    }
    BrowseModelFile(window, "Ragdoll Template Files (*.RDT)\0*.RDT\0", "Select Ragdoll Template File");
    if (result != nullptr) *result = 0;
    return true;
  }
};
