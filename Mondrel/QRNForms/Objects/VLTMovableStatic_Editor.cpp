#include "Mondrel/QRNForms/Objects/VLTMovableStatic_Editor.h"

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/VLTMovableStatic.h"

namespace {

// The button shows the sound's editor ID; the sound is found again by it.
QRNForm* MovableStaticSoundOf(HWND window) {
  char text[512];
  QRNForm* sound = GetFormFromDlgItem(text, sizeof text, window, VLTMovableStaticEditor::kSoundButton);
  return sound != nullptr && sound->GetFormType() == kFormTypeSNDR ? sound : nullptr;
}

}  // namespace

void VLTMovableStaticEditor::Install() {
  VLTMovableStatic::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTMovableStatic::SetDialogFunctions(functions);
}

void VLTMovableStaticEditor::SetFormDialog(VLTMovableStatic* form, HWND window) {
  SetDlgItemToForm(form->GetLoopingSound(), window, kSoundButton);
  CheckDlgButton(window, kUpdateAnimationsCheck,
                 (form->GetFlags() & VLTMovableStatic::kFlagUpdateAnimations) != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kLocalMapCheck,
                 (form->GetMovableFlags() & VLTMovableStatic::kFlagOnLocalMap) != 0 ? BST_CHECKED : BST_UNCHECKED);
  form->QRNForm::SetFormDialog(window);
}

void VLTMovableStaticEditor::GetFormDialog(VLTMovableStatic* form, HWND window) {
  form->SetLoopingSound(MovableStaticSoundOf(window));
  const bool update = IsDlgButtonChecked(window, kUpdateAnimationsCheck) == BST_CHECKED;
  form->SetFlags(update ? form->GetFlags() | VLTMovableStatic::kFlagUpdateAnimations
                        : form->GetFlags() & ~VLTMovableStatic::kFlagUpdateAnimations);
  // The box shows the form's local-map flag (the base sets it last); the
  // flags byte's bit follows only when the user changed the box, so that a
  // byte that disagrees with the form flag is kept as it was read.
  const bool onMap = IsDlgButtonChecked(window, kLocalMapCheck) == BST_CHECKED;
  const uint8_t flags = form->GetMovableFlags();
  if (onMap != form->IsShownOnLocalMap()) {
    form->SetMovableFlags(onMap ? uint8_t(flags | VLTMovableStatic::kFlagOnLocalMap)
                                : uint8_t(flags & ~VLTMovableStatic::kFlagOnLocalMap));
  }
  form->QRNForm::GetFormDialog(window);
}

bool VLTMovableStaticEditor::HandleMessage(VLTMovableStatic* form, HWND window, uint32_t message, WPARAM wParam,
                                           LPARAM lParam, INT_PTR* result) {
  // The sound button: the form picker over the sound descriptors, the current one preselected.
  if (message == WM_COMMAND && LOWORD(wParam) == kSoundButton && HIWORD(wParam) == 0) {
    if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
      QXTArray<QRNForm*> sounds;
      for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeSNDR); ++i) {
        sounds.Add(handler->GetFormAt(kFormTypeSNDR, i));
      }
      if (sounds.GetSize() > 0) {
        if (QRNForm* chosen =
                QRNDialog::ShowFormSelectionDialog(window, MovableStaticSoundOf(window), &sounds, nullptr, nullptr, false)) {
          SetDlgItemToForm(chosen, window, kSoundButton);
        }
      }
    }
    if (result != nullptr) *result = 0;
    return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
