/*
 * Lets the user choose an item's pick-up and put-down sounds with two buttons whose captions hold
 * the choice. Load writes the sounds' editor IDs into the captions, a click replaces a caption,
 * and Get looks the captions up again and stores the forms. The component itself is therefore
 * unchanged until Get runs.
 */
#include "Mondrel/QRNForms/FormComponents/VLTPickupPutdownSoundsDialog.h"

#include <cstring>

#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

namespace {
// Written by SetSoundButtonText and compared by ReadSoundButton, so both must keep using this one
// constant or an empty choice would be looked up as an editor ID.
constexpr const char* kNoPickupSoundText = "NONE";

void SetSoundButtonText(HWND window, uint32_t id, const QRNForm* sound) {
  SetDlgItemTextA(window, int(id), sound != nullptr ? sound->GetFormEditorID() : kNoPickupSoundText);
}

// The sound named by the button's text; *exists says whether the button is there.
QRNForm* ReadSoundButton(HWND window, uint32_t id, bool* exists) {
  *exists = GetDlgItem(window, int(id)) != nullptr;
  if (!*exists) {
    return nullptr;
  }
  // Starts out zeroed, so a failed read counts as no sound. GetDlgItemTextA cuts the caption to
  // 259 characters plus the terminator.
  char text[260] = {};
  GetDlgItemTextA(window, int(id), text, int(sizeof text));
  if (text[0] == '\0' || std::strcmp(text, kNoPickupSoundText) == 0) {
    return nullptr;
  }
  QRNForm* form = QRNForm::LookupByEditorID(text);
  // An editor ID can belong to a form of another type; such a form is treated like an unknown name
  // and gives null.
  return form != nullptr && form->GetFormType() == kFormTypeSNDR ? form : nullptr;
}
}  // namespace

void VLTPickupPutdownSoundsDialog::Install() {
  VLTPickupPutdownSounds::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  VLTPickupPutdownSounds::SetDialogFunctions(functions);
}

bool VLTPickupPutdownSoundsDialog::Validate(VLTPickupPutdownSounds*, HWND window) {
  // The check stops at the first missing button, so one call reports at most one warning.
  if (GetDlgItem(window, int(VLTPickupPutdownSounds::kPickupControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "DDialog box missing IDC_PICKUP control for VLTPickupPutdownSounds form component.");
    return false;
  }
  if (GetDlgItem(window, int(VLTPickupPutdownSounds::kPutdownControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "DDialog box missing IDC_PUTDOWN control for VLTPickupPutdownSounds form component.");
    return false;
  }
  return true;
}

void VLTPickupPutdownSoundsDialog::Load(VLTPickupPutdownSounds* component, HWND window) {
  SetSoundButtonText(window, VLTPickupPutdownSounds::kPickupControl, component->GetPickupSound());
  SetSoundButtonText(window, VLTPickupPutdownSounds::kPutdownControl, component->GetPutdownSound());
}

void VLTPickupPutdownSoundsDialog::Get(VLTPickupPutdownSounds* component, HWND window) {
  bool exists = false;
  QRNForm* sound = ReadSoundButton(window, VLTPickupPutdownSounds::kPickupControl, &exists);
  // Null with exists set clears the sound, while a missing button leaves the stored one untouched.
  // exists is written anew by the second read.
  if (exists) component->SetPickupSound(sound);
  sound = ReadSoundButton(window, VLTPickupPutdownSounds::kPutdownControl, &exists);
  if (exists) component->SetPutdownSound(sound);
}

bool VLTPickupPutdownSoundsDialog::HandleMessage(VLTPickupPutdownSounds*, HWND window, uint32_t message,
                                                 WPARAM wParam, LPARAM, INT_PTR* result) {
  const uint32_t id = LOWORD(wParam);
  // Both buttons share the code below; id decides which caption is read and rewritten.
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED ||
      (id != VLTPickupPutdownSounds::kPickupControl && id != VLTPickupPutdownSounds::kPutdownControl)) {
    return false;
  }
  bool exists = false;
  QRNForm* current = ReadSoundButton(window, id, &exists);
  const uint8_t types[] = {kFormTypeSNDR};
  // When nothing is chosen the caption keeps its text, and the click is still handled.
  if (QRNForm* chosen = SelectComponentForm(window, types, 1, current)) SetSoundButtonText(window, id, chosen);
  if (result != nullptr) *result = 0;
  return true;
}
