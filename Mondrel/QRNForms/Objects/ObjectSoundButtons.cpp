/*
 * Lets a dialog button act as a sound field: its text shows the editor ID and its user data holds
 * the form, which the picker replaces and the dialog can read back.
 */
#include "Mondrel/QRNForms/Objects/ObjectSoundButtons.h"

#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"

void ShowObjectSoundButton(HWND window, int control, QRNForm* sound) {
  HWND button = GetDlgItem(window, control);
  if (button == nullptr) return;
  SetWindowTextA(button, sound != nullptr ? sound->GetFormEditorID() : "");
  // Text and pointer change together, but only the pointer is read back. The button does not own
  // the form.
  SetWindowLongPtrA(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(sound));
}

// Null means either no sound or no such button.
QRNForm* ShownObjectSoundButton(HWND window, int control) {
  HWND button = GetDlgItem(window, control);
  return button != nullptr ? reinterpret_cast<QRNForm*>(GetWindowLongPtrA(button, GWLP_USERDATA)) : nullptr;
}

void PickObjectSoundButton(HWND window, int control) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  QXTArray<QRNForm*> sounds;
  for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeSNDR); ++i) sounds.Add(handler->GetFormAt(kFormTypeSNDR, i));
  // With no sounds loaded the picker is not opened.
  if (sounds.GetSize() == 0) return;
  // The current sound is passed in with the list; a null result leaves the button as it was.
  if (QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(window, ShownObjectSoundButton(window, control), &sounds,
                                                           nullptr, nullptr, false)) {
    ShowObjectSoundButton(window, control, chosen);
  }
}
