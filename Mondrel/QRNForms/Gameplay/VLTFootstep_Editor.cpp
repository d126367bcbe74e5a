/*
 * Carries a footstep's tag and impact data set between the form and its dialog. Install registers
 * the two transfer functions with VLTFootstep; each one handles the two controls here and then
 * hands the window to QRNForm for the rest.
 */
#include "Mondrel/QRNForms/Gameplay/VLTFootstep_Editor.h"

#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTFootstep.h"
#include "QXMain/MessageHandler.h"

void VLTFootstepEditor::Install() {
  VLTFootstep::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTFootstep::SetDialogFunctions(functions);
}

void VLTFootstepEditor::SetFormDialog(VLTFootstep* form, HWND window) {
  SetDlgItemTextA(window, kTagEdit, form->GetTag().c_str() != nullptr ? form->GetTag().c_str() : "");
  HWND combo = GetDlgItem(window, kImpactDataSetCombo);
  QRNDialog::FillFormComboBox(combo, kFormTypeIPDS, true, false, nullptr, nullptr, nullptr, nullptr);
  // A set that the combo does not list gives a negative result, and the first entry is selected
  // instead.
  if (ComboBoxSelectByData(combo, form->GetImpactDataSet()) < 0) ComboBoxSetCurSel(combo, 0);
  form->QRNForm::SetFormDialog(window);
}

void VLTFootstepEditor::GetFormDialog(VLTFootstep* form, HWND window) {
  HWND edit = GetDlgItem(window, kTagEdit);
  // The extra character is room for the terminator that GetWindowTextA writes. Cutting at the
  // first null below then gives the bare text, which is empty for an empty edit.
  std::string tag(size_t(GetWindowTextLengthA(edit)) + 1, '\0');
  GetWindowTextA(edit, tag.data(), int(tag.size()));
  tag.resize(tag.find('\0'));
  if (tag.size() > VLTFootstep::kMaxEditorTagLength) {
    ReportWarning(WarningCategory::Default, "Tag size of %i is greater than maximum allowed size of %i",
                  int(tag.size()), int(VLTFootstep::kMaxEditorTagLength));
    tag.resize(VLTFootstep::kMaxEditorTagLength);
  }
  form->SetTag(tag.c_str());
  form->SetImpactDataSet(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kImpactDataSetCombo))));
  form->QRNForm::GetFormDialog(window);
}
