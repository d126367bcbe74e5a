#pragma once
// VLTTextureModel: a model component whose browse button picks EGT files.
// The path is stored as given (no path processing). UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class VLTTextureModel : public QRNModel {
 public:
  static constexpr uint32_t kEditorIDControl = 5500;
  static constexpr uint32_t kPathLimit = 260;

  // The browse button (dataControlId); other messages go to QRNModel.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  // The whole text of the path edit.
  void GetComponentDialog(HWND window) override;
  void SetModelPath(const char* text) override { QRNModel::SetModelPath(text); }

  // The file name of path without folder and extension, reduced to the characters an editor ID may hold.
  static void MakeEditorIDFromFileName(const char* path, char* out, uint32_t outSize);

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<VLTTextureModel>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

 private:
  static inline DialogFunctions s_dialogFunctions;
};
