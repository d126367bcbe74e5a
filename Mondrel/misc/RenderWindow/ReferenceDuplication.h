#pragma once
// The render window's duplicate command (40185) and the editor services the
// references call when they are checked out, moved or copied (the Cell View
// repaint, the render window's scene update and light-update bit). UI thread.

#include <cstdint>

class VLTRenderWindow;

// Copies every selected reference in place (QRNObjectREFR::CreateCopy) into
// its cell, makes the copies point at each other where their sources did,
// and selects the copies instead. The number of copies made.
uint32_t DuplicateRenderWindowSelection(VLTRenderWindow& window);
// Installs the reference services with the form model (start-up).
void InstallReferenceEditorServices();
