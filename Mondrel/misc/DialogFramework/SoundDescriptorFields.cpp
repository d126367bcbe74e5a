/*
 * Translates between sound descriptors and the text of dialog fields, with a form's editor ID as
 * the text and one shared placeholder for no sound. Reading looks the text up as an editor ID and
 * asks the form found for its descriptor; writing puts the ID back. InitSoundDescriptorPlaceholder
 * has to run first: before it, reading recognises no placeholder and writing null leaves the field
 * empty.
 */
#include "Mondrel/misc/DialogFramework/SoundDescriptorFields.h"

#include <cstring>

#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/Audio/VLTAudio.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {
// Interned once and kept for the life of the process.
QXFixedString* g_placeholder = nullptr;
}  // namespace

void InitSoundDescriptorPlaceholder() {
  if (g_placeholder == nullptr) g_placeholder = new QXFixedString("选择声音");
}

const char* GetSoundDescriptorPlaceholder() { return g_placeholder != nullptr ? g_placeholder->c_str() : nullptr; }

QXISoundDescriptor* GetSoundDescriptorFromDlgItem(char* buffer, uint32_t size, HWND dialog, int itemID) {
  if (buffer == nullptr || size == 0) return nullptr;
  std::memset(buffer, 0, size);
  GetDlgItemTextA(dialog, itemID, buffer, static_cast<int>(size));
  buffer[size - 1] = '\0';
  const char* placeholder = GetSoundDescriptorPlaceholder();
  if (placeholder != nullptr && _strnicmp(buffer, placeholder, size) == 0) return nullptr;
  QXISoundDescriptor* descriptor = nullptr;
  GetSoundDescriptorInterface(QRNForm::LookupByEditorID(buffer), &descriptor);
  return descriptor;
}

void SetDlgItemToSoundDescriptor(const QXISoundDescriptor* descriptor, HWND dialog, int itemID) {
  // A descriptor that is not a VLTSoundDescriptorForm has no editor ID to show and gives an empty
  // field, not the placeholder.
  const auto* form = dynamic_cast<const VLTSoundDescriptorForm*>(descriptor);
  const char* text = descriptor == nullptr ? GetSoundDescriptorPlaceholder() : form != nullptr ? form->GetFormEditorID() : "";
  SetDlgItemTextA(dialog, itemID, text != nullptr ? text : "");
}
