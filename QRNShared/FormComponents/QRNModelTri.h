#pragma once
// QRNModelTri: the morph file of a head part. Its browse button picks a
// ".TRI" file below "Data\Meshes\" and suggests an editor ID from it; a new
// path is only assigned (the file is no model for the model database).

#include "Platform/Win32/Win32User.h"
#include "QRNShared/FormComponents/QRNModel.h"

class QRNModelTri : public QRNModel {
 public:
  // The browse button (the data control); every other message goes to QRNModel.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override {
    if (message != WM_COMMAND || int(LOWORD(wParam)) != GetDataControlId()) {
      return QRNModel::HandleComponentDialogMessage(window, message, wParam, lParam, result);
    }
    if (BrowseModelFile(window, "Tri Files (*.TRI)\0*.TRI\0", "Select Tri File")) {
      char path[260] = {};
      char editorID[8] = {};
      GetDlgItemTextA(window, int(GetNameControlId()), path, int(sizeof(path)));
      GetDlgItemTextA(window, kEditorIDControl, editorID, int(sizeof(editorID)));
      if (editorID[0] == '\0') SuggestEditorID(window, path);
    }
    if (result != nullptr) *result = 0;
    return true;
  }
  void SetModelPath(const char* text) override { AssignModelPath(text); }
};
