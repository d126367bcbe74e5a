#pragma once
// The editor's sound: the audio manager started from the Audio settings in
// the second half of start-up (its back end opens the default sound device),
// the audio rumble with it, and their shutdown in the editor's order. UI thread.

#include "Platform/Win32/Win32.h"

// Creates and initialises the audio manager with the settings' record and
// the main window, then the audio rumble.
void StartEditorAudio(HWND mainWindow);
// The rumble, then the manager's thread and back end (first steps of shutdown).
void ShutdownEditorAudio();
// The manager and its back end go (after the texture database).
void DestroyEditorAudio();
