/*
 * Handles the browse button of a behaviour graph path and leaves other messages to the model base
 * class. The pick goes into the name control, not into the component, and may also fill an empty
 * editor ID control.
 */
#include "Mondrel/QRNForms/FormComponents/VLTBehaviorGraphModelDialog.h"

#include <cstdio>
#include <cstring>

#include "Mondrel/QRNForms/FormComponents/ComponentFileChooser.h"
#include "QRNShared/FormComponents/VLTBehaviorGraphModel.h"

void VLTBehaviorGraphModelDialog::Install() {
  VLTBehaviorGraphModel::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  VLTBehaviorGraphModel::SetDialogFunctions(functions);
}

bool VLTBehaviorGraphModelDialog::HandleMessage(VLTBehaviorGraphModel* component, HWND window, uint32_t message,
                                                WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  constexpr uint32_t kPathLimit = VLTBehaviorGraphModel::kPathLimit;
  constexpr uint32_t kEditorIDControl = VLTBehaviorGraphModel::kEditorIDControl;
  if (message != WM_COMMAND || LOWORD(wParam) != uint32_t(component->GetDataControlId()) ||
      HIWORD(wParam) != BN_CLICKED) {
    // The QRNModel:: qualifier calls the base version directly, without virtual dispatch, so an
    // override in the component is not entered from here.
    return component->QRNModel::HandleComponentDialogMessage(window, message, wParam, lParam, result);
  }
  // The start folder: the current text up to its last backslash, below "Data\Meshes\".
  char current[kPathLimit] = {};
  GetDlgItemTextA(window, int(component->GetNameControlId()), current, int(sizeof current));
  // The prefix "Data\Meshes\" takes 12 characters, so 16 extra bytes hold it in front of a text of
  // full length.
  char startFolder[kPathLimit + 16];
  ModelBrowseStartFolder(current, startFolder, sizeof startFolder);
  // The file dialog.
  char chosen[kPathLimit] = {};
  ComponentFileChooser chooser = GetComponentFileChooser();
  const bool picked = chooser(window, "Data\\Meshes\\", "Behavior Graph Files (*.HKX, *.HKP)",
                              "Select Behavior Graph File", startFolder, chosen, kPathLimit);
  if (picked) {
    // A chosen .hkp is stored as .hkx; an empty editor ID follows the file name.
    VLTBehaviorGraphModel::StoreAsHkx(chosen);
    SetDlgItemTextA(window, int(component->GetNameControlId()), chosen);
    char editorID[kPathLimit] = {};
    GetDlgItemTextA(window, int(kEditorIDControl), editorID, int(sizeof editorID));
    // An editor ID that is already there is kept, and an empty path gives none.
    if (chosen[0] != '\0' && editorID[0] == '\0') {
      VLTBehaviorGraphModel::MakeEditorIDFromPath(chosen, editorID, sizeof editorID);
      SetDlgItemTextA(window, int(kEditorIDControl), editorID);
    }
  } else {
    // Cancelled: the path is emptied.
    SetDlgItemTextA(window, int(component->GetNameControlId()), "");
  }
  // A pick and a cancel both count as handled.
  if (result != nullptr) *result = 0;
  return true;
}
