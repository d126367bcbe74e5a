#pragma once
// QRNModelTri: the morph file of a head part. Its browse button picks a
// ".TRI" file below "Data\Meshes\" and suggests an editor ID from it; a new
// path is only assigned (the file is no model for the model database).

#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNModelTri : public QRNModel {
 public:
  // The browse button (the data control); every other message goes to QRNModel.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetModelPath(const char* text) override { AssignModelPath(text); }

  // The editor's dialog code of the browse button, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<QRNModelTri>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

 private:
  static inline DialogFunctions s_dialogFunctions;
};
