#pragma once
// The editor side of the dual-cast data's dialog (resource 444): the five
// visuals from combos of their form types and the three inherit-scale
// boxes. The form part fills the editor ID. Installed at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class VLTDualCastData;

class VLTDualCastDataEditor {
 public:
  static constexpr int kResource = 444;
  static constexpr int kHitEffectArtCombo = 1513;
  static constexpr int kEffectShaderCombo = 1510;
  static constexpr int kProjectileCombo = 1511;
  static constexpr int kExplosionCombo = 1020;
  static constexpr int kImpactDataSetCombo = 1022;
  static constexpr int kHitEffectArtScaleCheck = 5609;
  static constexpr int kProjectileScaleCheck = 5611;
  static constexpr int kExplosionScaleCheck = 5612;

  // Makes the dual-cast data's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTDualCastData* form, HWND window);
  static void GetFormDialog(VLTDualCastData* form, HWND window);
};
