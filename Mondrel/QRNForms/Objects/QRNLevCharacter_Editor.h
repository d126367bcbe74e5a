#pragma once
// The editor side of the levelled character's dialog (resource 168): forms
// dropped on the entry list are checked first, and an actor whose template
// chain leads to something other than an NPC (a levelled list) is refused
// with a "Can't drop" box; the leveled list page adds the rest. Installed at
// start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNLevCharacter;

class QRNLevCharacterEditor {
 public:
  static constexpr int kResource = 168;

  // Makes the levelled character's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNLevCharacter* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
