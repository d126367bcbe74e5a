#pragma once
// The sound buttons of the object dialogs (doors, activators): a button shows
// its sound's editor ID and keeps the form in its user data; a click opens
// the form picker over the sound descriptors. UI thread only.

#include "Platform/Win32/Win32.h"

class QRNForm;

// Shows sound (null: none) in the button control of window.
void ShowObjectSoundButton(HWND window, int control, QRNForm* sound);
// The sound the button holds; null without the button or a sound.
QRNForm* ShownObjectSoundButton(HWND window, int control);
// The form picker over the data handler's sound descriptors; the choice goes into the button.
void PickObjectSoundButton(HWND window, int control);
