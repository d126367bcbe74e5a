#pragma once
// VLTPickupPutdownSoundsDialog: the editor side of an item's pick-up and
// put-down sounds, buttons 5129 and 5130 that show the sounds' editor IDs.
// Installed into the sounds component at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTPickupPutdownSounds;

class VLTPickupPutdownSoundsDialog {
 public:
  // Makes the sounds component's dialog slots use this code. Called once at start-up.
  static void Install();

  // A click on 5129 or 5130 picks a sound descriptor (the button's current
  // one preselected) and writes the chosen one's editor ID into the button; handled.
  static bool HandleMessage(VLTPickupPutdownSounds* component, HWND window, uint32_t message, WPARAM wParam,
                            LPARAM lParam, INT_PTR* result);
  // Controls 5129 and 5130 must exist (EDITOR warnings).
  static bool Validate(VLTPickupPutdownSounds* component, HWND window);
  // Buttons 5129 and 5130 show the sounds' editor IDs ("NONE" for none).
  static void Load(VLTPickupPutdownSounds* component, HWND window);
  // Each button's text back to a sound descriptor by editor ID; "NONE" or an unknown text gives none.
  static void Get(VLTPickupPutdownSounds* component, HWND window);
};
