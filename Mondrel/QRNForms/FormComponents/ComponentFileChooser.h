#pragma once
// The editor's open-file dialog as the form components' browse buttons use
// it. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32Types.h"

struct HWND__;
typedef HWND__* HWND;

// root is the folder the answer is relative to, startFolder where browsing
// starts; the chosen path goes into result (resultSize bytes). False when
// cancelled. Tests may install their own; without one the editor shell's
// open-file dialog (QRNDialog::ShowFileDialog) is used.
using ComponentFileChooser = bool (*)(HWND owner, const char* root, const char* filter, const char* title,
                                      const char* startFolder, char* result, uint32_t resultSize);
void SetComponentFileChooser(ComponentFileChooser chooser);
ComponentFileChooser GetComponentFileChooser();
// The folder a browse for a model starts in: "Data\Meshes\" and the folder
// part of current (up to its last backslash; none without one), in
// startFolder (size bytes).
void ModelBrowseStartFolder(const char* current, char* startFolder, uint32_t size);
