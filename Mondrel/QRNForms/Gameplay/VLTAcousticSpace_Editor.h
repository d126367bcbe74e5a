#pragma once
// The editor side of the acoustic space's dialog (resource 373): the reverb
// combo 2086, the region combo 1020 and the looping sound's button 1451,
// whose caption is the sound's editor ID. Installed at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class VLTAcousticSpace;

class VLTAcousticSpaceEditor {
 public:
  static constexpr int kReverbCombo = 2086;
  static constexpr int kRegionCombo = 1020;
  static constexpr int kLoopingSoundButton = 1451;

  // Makes the acoustic space's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTAcousticSpace* form, HWND window);
  static void GetFormDialog(VLTAcousticSpace* form, HWND window);
  static bool HandleMessage(VLTAcousticSpace* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void CloseFormDialog(VLTAcousticSpace* form, HWND window);
};
