/*
 * Carries an acoustic space's reverb, region and looping sound between the form and its dialog.
 * Install hands the functions to VLTAcousticSpace, which holds them as its dialog slots. The two
 * combos carry form pointers as item data, while the sound exists in the dialog only as the
 * button's caption and is looked up again by editor ID whenever it is needed. Each slot also runs
 * the QRNForm base version, which does the common part of the work.
 */
#include "Mondrel/QRNForms/Gameplay/VLTAcousticSpace_Editor.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/Audio/VLTAudio.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTAcousticSpace.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"

namespace acoustic_space_editor {

using Editor = VLTAcousticSpaceEditor;

// Fills a combo with NONE and the forms of the type, selecting form (the first entry when it is not there).
void FillLinkCombo(HWND window, int control, uint8_t type, QRNForm* form) {
  HWND combo = GetDlgItem(window, control);
  QRNDialog::FillFormComboBox(combo, type, true, true, nullptr, nullptr, nullptr, nullptr);
  // A null form goes straight to row 0 without a search; a negative result means that no row
  // carries the form.
  if (form == nullptr || ComboBoxSelectByData(combo, form) < 0) ComboBoxSetCurSel(combo, 0);
}

// The cast holds only for combos filled by FillLinkCombo, whose item data are QRNForm pointers.
QRNForm* SelectedLink(HWND window, int control) {
  return static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, control)));
}

// The caption's form as a sound descriptor: a sound marker gives its descriptor, anything else null.
QRNForm* CaptionSound(HWND window) {
  char caption[512] = "";
  QRNForm* named = GetFormFromDlgItem(caption, sizeof caption, window, Editor::kLoopingSoundButton);
  return named != nullptr ? GetSoundDescriptorByEditorID(named->GetFormEditorID()) : nullptr;
}

}  // namespace acoustic_space_editor


void VLTAcousticSpaceEditor::Install() {
  VLTAcousticSpace::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_handleMessage = &HandleMessage;
  functions.m_closeFormDialog = &CloseFormDialog;
  VLTAcousticSpace::SetDialogFunctions(functions);
}

void VLTAcousticSpaceEditor::SetFormDialog(VLTAcousticSpace* form, HWND window) {
  acoustic_space_editor::FillLinkCombo(window, kReverbCombo, kFormTypeREVB, form->GetLink(VLTAcousticSpace::kReverb));
  SetDlgItemToForm(form->GetLink(VLTAcousticSpace::kLoopingSound), window, kLoopingSoundButton);
  acoustic_space_editor::FillLinkCombo(window, kRegionCombo, kFormTypeREGN, form->GetLink(VLTAcousticSpace::kRegion));
  form->QRNForm::SetFormDialog(window);
}

void VLTAcousticSpaceEditor::GetFormDialog(VLTAcousticSpace* form, HWND window) {
  form->SetLink(VLTAcousticSpace::kReverb, acoustic_space_editor::SelectedLink(window, kReverbCombo));
  form->SetLink(VLTAcousticSpace::kRegion, acoustic_space_editor::SelectedLink(window, kRegionCombo));
  form->SetLink(VLTAcousticSpace::kLoopingSound, acoustic_space_editor::CaptionSound(window));
  form->QRNForm::GetFormDialog(window);
}

bool VLTAcousticSpaceEditor::HandleMessage(VLTAcousticSpace* form, HWND window, uint32_t message, WPARAM wParam,
                                           LPARAM lParam, INT_PTR* result) {
  // Only a real click counts; the button's other notifications go on to the base handler.
  if (message == WM_COMMAND && LOWORD(wParam) == kLoopingSoundButton && HIWORD(wParam) == BN_CLICKED) {
    QXTArray<QRNForm*> sounds;
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    // Without a data handler the loop never runs, and the picker opens with an empty list.
    for (uint32_t i = 0; handler != nullptr && i < handler->GetFormCount(kFormTypeSNDR); ++i) {
      QRNForm* sound = handler->GetFormAt(kFormTypeSNDR, i);
      if (sound != nullptr && !sound->IsDeleted()) sounds.Add(sound);
    }
    QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(window, acoustic_space_editor::CaptionSound(window), &sounds, nullptr, nullptr, false);
    // The choice changes the caption alone. The form's link stays as it was until GetFormDialog
    // reads the caption back.
    SetDlgItemToForm(chosen, window, kLoopingSoundButton);
    if (result != nullptr) *result = 0;
    return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void VLTAcousticSpaceEditor::CloseFormDialog(VLTAcousticSpace* form, HWND window) {
  form->QRNForm::CloseFormDialog(window);
  // The base close runs first, and the window may have no extra list, hence the test.
  if (BaseExtraList* list = QRNDialog::GetExtraList(window)) list->RemoveExtra(uint8_t(kDialogExtraRefSelectControl));
}
