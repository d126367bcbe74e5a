/*
 * Fills and reads the addon node dialog and keeps the node's master flag and particle cap in step
 * with its model. Install hands three static functions to VLTAddonNode, which reach the node only
 * through the form pointer and hold no state of their own. The model is the authority: the fill,
 * the read and a click on the model button each ask HasMasterParticleSystem and rewrite the flag
 * bit from the answer. The shared QRNForm code runs before that question, since the model is among
 * the things it handles.
 */
#include "Mondrel/QRNForms/Objects/VLTAddonNode_Editor.h"

#include "Mondrel/QRNForms/Objects/ObjectSoundButtons.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QXMain/MessageHandler.h"

namespace {

// Sets the master flag from the model; a node that stops being a master loses its cap.
void RefreshAddonNodeMaster(VLTAddonNode* form, HWND window) {
  const bool master = form->HasMasterParticleSystem();
  uint8_t flags = form->GetNodeFlags();
  // Only the master bit changes here, so the always-loaded bit in the same byte survives a model
  // change.
  flags = master ? flags | VLTAddonNode::kFlagMasterParticleSystem : flags & ~VLTAddonNode::kFlagMasterParticleSystem;
  form->SetNodeFlags(flags);
  if (!master) form->SetMasterParticleSystemCap(0);
  // The edit is rewritten even when the cap did not change, so a cap just reset to 0 does not
  // leave the old number on screen.
  SetDlgItemInt(window, VLTAddonNodeEditor::kCapEdit, form->GetMasterParticleSystemCap(), FALSE);
  EnableWindow(GetDlgItem(window, VLTAddonNodeEditor::kCapEdit), master ? TRUE : FALSE);
}

}  // namespace

void VLTAddonNodeEditor::Install() {
  VLTAddonNode::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTAddonNode::SetDialogFunctions(functions);
}

void VLTAddonNodeEditor::SetFormDialog(VLTAddonNode* form, HWND window) {
  SetDlgItemInt(window, kIndexEdit, UINT(form->GetNodeIndex()), TRUE);
  EnableWindow(GetDlgItem(window, kIndexEdit), FALSE);
  form->QRNForm::SetFormDialog(window);
  ShowObjectSoundButton(window, kSoundButton, form->GetSound());
  const bool master = form->HasMasterParticleSystem();
  const bool flagged = (form->GetNodeFlags() & VLTAddonNode::kFlagMasterParticleSystem) != 0;
  // Either direction counts as a mismatch: a flag without a particle system, or a system without
  // the flag. The cap is dropped in both cases, so a node that gains the flag here starts from 0.
  if (master != flagged) {
    ReportWarning(WarningCategory::MasterFile,
                  "MASTERFILE: Current master particle flag does not match 3D. Hit OK to check out node and fix this.");
    form->SetMasterParticleSystemCap(0);
  }
  // The correction goes into the form during the fill, so the always-loaded box and the cap below
  // are drawn from the corrected node.
  uint8_t flags = form->GetNodeFlags();
  form->SetNodeFlags(master ? flags | VLTAddonNode::kFlagMasterParticleSystem
                            : flags & ~VLTAddonNode::kFlagMasterParticleSystem);
  CheckDlgButton(window, kAlwaysLoadedCheck,
                 (form->GetNodeFlags() & VLTAddonNode::kFlagAlwaysLoaded) != 0 ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemInt(window, kCapEdit, form->GetMasterParticleSystemCap(), FALSE);
  EnableWindow(GetDlgItem(window, kCapEdit), master ? TRUE : FALSE);
}

void VLTAddonNodeEditor::GetFormDialog(VLTAddonNode* form, HWND window) {
  form->SetNodeIndex(int32_t(GetDlgItemInt(window, kIndexEdit, nullptr, FALSE)));
  form->SetSound(ShownObjectSoundButton(window, kSoundButton));
  uint8_t flags = form->GetNodeFlags();
  const bool always = IsDlgButtonChecked(window, kAlwaysLoadedCheck) == BST_CHECKED;
  flags = always ? flags | VLTAddonNode::kFlagAlwaysLoaded : flags & ~VLTAddonNode::kFlagAlwaysLoaded;
  form->SetNodeFlags(flags);
  form->QRNForm::GetFormDialog(window);
  // This must follow the base read, which brings in the components' values, the model among them.
  // The flags are fetched again as well, so that anything the base call stored in them is not
  // overwritten from the older local.
  const bool master = form->HasMasterParticleSystem();
  flags = form->GetNodeFlags();
  form->SetNodeFlags(master ? flags | VLTAddonNode::kFlagMasterParticleSystem
                            : flags & ~VLTAddonNode::kFlagMasterParticleSystem);
  // Without a master system whatever the edit shows is ignored and 0 is stored. An empty edit also
  // gives 0.
  form->SetMasterParticleSystemCap(master ? uint16_t(GetDlgItemInt(window, kCapEdit, nullptr, FALSE)) : 0);
}

bool VLTAddonNodeEditor::HandleMessage(VLTAddonNode* form, HWND window, uint32_t message, WPARAM wParam,
                                       LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kSoundButton && HIWORD(wParam) == BN_CLICKED) {
    PickObjectSoundButton(window, kSoundButton);
    return true;
  }
  const bool handled = form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
  // The base handler has to run first because it deals with the model button; asking the form
  // earlier would test the previous model.
  if (handled && message == WM_COMMAND && LOWORD(wParam) == kModelButton) RefreshAddonNodeMaster(form, window);
  return handled;
}
