#include "QRNShared/FormComponents/VLTTextureModel.h"

#include <cstdio>
#include <cstring>

#include "QRNShared/FormComponents/VLTBehaviorGraphModel.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include "Platform/Win32/Win32.h"

void VLTTextureModel::MakeEditorIDFromFileName(const char* path, char* out, uint32_t outSize) {
  if (out == nullptr || outSize == 0) {
    return;
  }
  const char* name = path != nullptr ? path : "";
  if (const char* slash = std::strrchr(name, '\\')) name = slash + 1;
  std::snprintf(out, outSize, "%s", name);
  if (char* dot = std::strrchr(out, '.')) *dot = '\0';
  QRNForm::FilterEditorID(out);
}

void VLTTextureModel::GetComponentDialog(HWND window) {
  if (GetDlgItem(window, int(GetNameControlId())) == nullptr) {
    return;
  }
  char text[kPathLimit] = {};
  GetDlgItemTextA(window, int(GetNameControlId()), text, int(sizeof text));
  SetModelPath(text);
}

bool VLTTextureModel::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                   INT_PTR* result) {
  if (message != WM_COMMAND || LOWORD(wParam) != uint32_t(GetDataControlId()) || HIWORD(wParam) != BN_CLICKED) {
    return QRNModel::HandleComponentDialogMessage(window, message, wParam, lParam, result);
  }
  char current[kPathLimit] = {};
  std::snprintf(current, sizeof current, "%s", GetModelPath());
  if (char* slash = std::strrchr(current, '\\')) {
    *slash = '\0';
  } else {
    current[0] = '\0';
  }
  char startFolder[kPathLimit + 16];
  std::snprintf(startFolder, sizeof startFolder, "Data\\Meshes\\%s", current);
  char chosen[kPathLimit] = {};
  ComponentFileChooser chooser = GetComponentFileChooser();
  const bool picked = chooser != nullptr && chooser(window, "Data\\Meshes\\", "EGT Files (*.EGT)",
                                                    "Select SpeedTree File", startFolder, chosen, kPathLimit);
  if (picked) {
    SetDlgItemTextA(window, int(GetNameControlId()), chosen);
    char editorID[kPathLimit] = {};
    GetDlgItemTextA(window, int(kEditorIDControl), editorID, int(sizeof editorID));
    if (editorID[0] == '\0') {
      MakeEditorIDFromFileName(chosen, editorID, sizeof editorID);
      SetDlgItemTextA(window, int(kEditorIDControl), editorID);
    }
  } else {
    SetDlgItemTextA(window, int(GetNameControlId()), "");
  }
  if (result != nullptr) *result = 0;
  return true;
}
