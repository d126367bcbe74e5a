#pragma once
// The editor side of the camera shot's dialog (resource 3286): the action,
// location and target lists, the six flag boxes and the six numbers (the
// time multipliers, times and the target percentage). The form part fills
// the editor ID, the model and image-space modifier components the rest.
// Installed at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class VLTCameraShot;

class VLTCameraShotEditor {
 public:
  static constexpr int kResource = 3286;
  static constexpr int kActionCombo = 2538;
  static constexpr int kLocationCombo = 1022;
  static constexpr int kTargetCombo = 1023;
  // The flag boxes of bits 0 to 5.
  static constexpr int kFlagChecks[6] = {1006, 1007, 1008, 1009, 1010, 1298};
  static constexpr int kPlayerMultiplierEdit = 1030;
  static constexpr int kTargetMultiplierEdit = 1033;
  static constexpr int kGlobalMultiplierEdit = 1029;
  static constexpr int kMaxTimeEdit = 1032;
  static constexpr int kMinTimeEdit = 1031;
  static constexpr int kTargetPercentageEdit = 1034;

  // Makes the camera shot's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTCameraShot* form, HWND window);
  static void GetFormDialog(VLTCameraShot* form, HWND window);
};
