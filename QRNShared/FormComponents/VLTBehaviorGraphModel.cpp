/*
 * Edits behaviour graph paths in the caller's own buffers and hands dialog messages to the
 * installed dialog code.
 */
#include "QRNShared/FormComponents/VLTBehaviorGraphModel.h"

#include <cstdio>
#include <cstring>

#include "QRNShared/QRNForms/QRNForm.h"

void VLTBehaviorGraphModel::StoreAsHkx(char* path) {
  if (path == nullptr) {
    return;
  }
  const size_t length = std::strlen(path);
  // Only the last character changes, so the text needs no extra room: "wolf.hkp" becomes
  // "wolf.hkx". Empty text is skipped because length - 1 would wrap.
  if (length != 0 && (path[length - 1] == 'p' || path[length - 1] == 'P')) path[length - 1] = 'x';
}

void VLTBehaviorGraphModel::MakeEditorIDFromPath(const char* path, char* out, uint32_t outSize) {
  if (out == nullptr || outSize == 0) {
    return;
  }
  // Cuts the text to outSize - 1 characters first, so the dot search and the filter work on a
  // terminated copy and path stays unchanged.
  std::snprintf(out, outSize, "%s", path != nullptr ? path : "");
  if (char* dot = std::strchr(out, '.')) *dot = '\0';
  QRNForm::FilterEditorID(out);
}

bool VLTBehaviorGraphModel::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                         INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}
