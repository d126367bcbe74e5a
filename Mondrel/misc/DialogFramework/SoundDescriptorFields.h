#pragma once
// Sound descriptor fields: form dialogs show a sound as the editor ID of a
// sound or sound descriptor form in a text or combo field and store the
// sound descriptor behind it. The placeholder "选择声音" stands for no sound
// in every such field. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "QXSystem/QXFixedString.h"

class QXISoundDescriptor;

// Interns the placeholder (start-up).
void InitSoundDescriptorPlaceholder();
// The placeholder's interned text; null before start-up interned it.
const char* GetSoundDescriptorPlaceholder();

// Reads the item's text into buffer (at most size bytes, cleared first): the
// placeholder gives null (compared without regard to case over the buffer
// size); otherwise the sound descriptor of the form with that editor ID, or
// null when there is no such form or it is neither a sound nor a sound
// descriptor. A null buffer gives null.
QXISoundDescriptor* GetSoundDescriptorFromDlgItem(char* buffer, uint32_t size, HWND dialog, int itemID);
// Sets the item's text to the editor ID of the descriptor's form, or to the placeholder for null.
void SetDlgItemToSoundDescriptor(const QXISoundDescriptor* descriptor, HWND dialog, int itemID);
