#pragma once
// QRNModelPSA: the pose-matching model of a body part. Its browse button
// picks a ".PSA" file below "Data\Meshes\" into the name control.

#include "Platform/Win32/Win32User.h"
#include "QRNShared/FormComponents/QRNModel.h"

class QRNModelPSA : public QRNModel {
 public:
  // The browse button (the data control); every other message goes to QRNModel.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override {
    if (message != WM_COMMAND || int(LOWORD(wParam)) != GetDataControlId()) {
      return QRNModel::HandleComponentDialogMessage(window, message, wParam, lParam, result);
    }
    BrowseModelFile(window, "Pose Matching Files (*.PSA)\0*.PSA\0", "Select Ragdoll Template File");
    if (result != nullptr) *result = 0;
    return true;
  }
};
