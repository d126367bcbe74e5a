#pragma once
// The editor side of the movable static's dialog (resource 3290): the
// looping sound button (a pick over the sound descriptors), the
// must-update-animations flag and the local-map flag; the components fill
// the name, the model and the destruction data. Installed into the movable
// static class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTMovableStatic;

class VLTMovableStaticEditor {
 public:
  static constexpr int kResource = 3290;
  static constexpr int kSoundButton = 1451;
  static constexpr int kUpdateAnimationsCheck = 1687;
  static constexpr int kLocalMapCheck = 2296;

  // Makes the movable static's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTMovableStatic* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(VLTMovableStatic* form, HWND window);
  static void GetFormDialog(VLTMovableStatic* form, HWND window);
};
