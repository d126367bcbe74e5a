/*
 * Links a texture model component to its page: a click on the browse button runs the file chooser
 * and puts the chosen path into the name edit, and Get later copies that edit into the component.
 * The browse step leaves the component untouched, so a picked path counts once Get has run.
 */
#include "Mondrel/QRNForms/FormComponents/VLTTextureModelDialog.h"

#include <cstdio>
#include <cstring>

#include "Mondrel/QRNForms/FormComponents/ComponentFileChooser.h"
#include "QRNShared/FormComponents/VLTTextureModel.h"

void VLTTextureModelDialog::Install() {
  VLTTextureModel::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_get = &Get;
  VLTTextureModel::SetDialogFunctions(functions);
}

void VLTTextureModelDialog::Get(VLTTextureModel* component, HWND window) {
  // A page without the path edit keeps the stored path; going on would overwrite it with the empty
  // buffer.
  if (GetDlgItem(window, int(component->GetNameControlId())) == nullptr) {
    return;
  }
  char text[VLTTextureModel::kPathLimit] = {};
  GetDlgItemTextA(window, int(component->GetNameControlId()), text, int(sizeof text));
  component->SetModelPath(text);
}

bool VLTTextureModelDialog::HandleMessage(VLTTextureModel* component, HWND window, uint32_t message, WPARAM wParam,
                                          LPARAM lParam, INT_PTR* result) {
  constexpr uint32_t kPathLimit = VLTTextureModel::kPathLimit;
  constexpr uint32_t kEditorIDControl = VLTTextureModel::kEditorIDControl;
  if (message != WM_COMMAND || LOWORD(wParam) != uint32_t(component->GetDataControlId()) ||
      HIWORD(wParam) != BN_CLICKED) {
    // The qualified call skips virtual dispatch, so the base class handles the message and it
    // can't come back here through an override.
    return component->QRNModel::HandleComponentDialogMessage(window, message, wParam, lParam, result);
  }
  char current[kPathLimit] = {};
  std::snprintf(current, sizeof current, "%s", component->GetModelPath());
  char startFolder[kPathLimit + 16];
  ModelBrowseStartFolder(current, startFolder, sizeof startFolder);
  char chosen[kPathLimit] = {};
  ComponentFileChooser chooser = GetComponentFileChooser();
  // A null chooser counts the same as a dialog closed without a pick.
  const bool picked = chooser != nullptr && chooser(window, "Data\\Meshes\\", "EGT Files (*.EGT)",
                                                    "Select SpeedTree File", startFolder, chosen, kPathLimit);
  if (picked) {
    SetDlgItemTextA(window, int(component->GetNameControlId()), chosen);
    char editorID[kPathLimit] = {};
    GetDlgItemTextA(window, int(kEditorIDControl), editorID, int(sizeof editorID));
    // The file name supplies an editor ID just when the edit is empty, so an ID typed earlier
    // survives a second browse.
    if (editorID[0] == '\0') {
      VLTTextureModel::MakeEditorIDFromFileName(chosen, editorID, sizeof editorID);
      SetDlgItemTextA(window, int(kEditorIDControl), editorID);
    }
  } else {
    SetDlgItemTextA(window, int(component->GetNameControlId()), "");
  }
  if (result != nullptr) *result = 0;
  return true;
}
