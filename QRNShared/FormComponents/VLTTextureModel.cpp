/*
 * Turns a model path into an editor ID and passes dialog work to the installed dialog functions.
 */
#include "QRNShared/FormComponents/VLTTextureModel.h"

#include <cstdio>
#include <cstring>

#include "QRNShared/QRNForms/QRNForm.h"

void VLTTextureModel::MakeEditorIDFromFileName(const char* path, char* out, uint32_t outSize) {
  if (out == nullptr || outSize == 0) {
    return;
  }
  const char* name = path != nullptr ? path : "";
  // Only a backslash ends the folder part.
  if (const char* slash = std::strrchr(name, '\\')) name = slash + 1;
  std::snprintf(out, outSize, "%s", name);
  // Cuts at the last dot: "Heads\Old.Man.egt" leaves "Old.Man" for the filter.
  if (char* dot = std::strrchr(out, '.')) *dot = '\0';
  QRNForm::FilterEditorID(out);
}

void VLTTextureModel::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

bool VLTTextureModel::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                   INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}
