#pragma once
// The editor side of the impact data's dialog (resource 3288): the model,
// the two texture sets, orientation, hazard, impact result and sound level
// combos, the duration, angle threshold and placement radius, the two sound
// buttons, box 1007 (decal data of its own) and the decal controls, which
// show the texture set's decal data while the impact data takes it.
// Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTImpactData;

class VLTImpactDataEditor {
 public:
  static constexpr int kResource = 3288;
  static constexpr int kTextureSetCombo = 2548;
  static constexpr int kSecondaryTextureSetCombo = 2555;
  static constexpr int kOrientationCombo = 2549;
  static constexpr int kHazardCombo = 2556;
  static constexpr int kResultCombo = 2557;
  static constexpr int kSoundLevelCombo = 2554;
  static constexpr int kDurationEdit = 1524;
  static constexpr int kAngleEdit = 2552;
  static constexpr int kRadiusEdit = 2553;
  static constexpr int kSound1Button = 1451;
  static constexpr int kSound2Button = 1452;
  static constexpr int kOwnDecalBox = 1007;

  // Makes the impact data's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTImpactData* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(VLTImpactData* form, HWND window);
  static void GetFormDialog(VLTImpactData* form, HWND window);
};
