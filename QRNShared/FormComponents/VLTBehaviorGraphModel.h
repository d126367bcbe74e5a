#pragma once
// VLTBehaviorGraphModel: a model component that names a behaviour graph file
// (.hkx) instead of a model: setting the path reads no model file, and the
// browse button picks behaviour graph files. The race saves it under codes
// of its own. UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class VLTBehaviorGraphModel : public QRNModel {
 public:
  static constexpr uint32_t kEditorIDControl = 5500;
  static constexpr uint32_t kPathLimit = 260;

  // The browse button (dataControlId, BN_CLICKED); everything else goes to QRNModel.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  // Assigns the path only: no model file is read, the lists stay.
  void SetModelPath(const char* text) override { AssignModelPath(text); }

  // The editor's dialog code of the browse button, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<VLTBehaviorGraphModel>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // A chosen path ending in 'p' or 'P' (.hkp) ends in 'x' instead (.hkx).
  static void StoreAsHkx(char* path);
  // The text up to its first '.', reduced to the characters an editor ID may hold.
  static void MakeEditorIDFromPath(const char* path, char* out, uint32_t outSize);

 private:
  static inline DialogFunctions s_dialogFunctions;
};
