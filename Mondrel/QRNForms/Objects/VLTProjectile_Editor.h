#pragma once
// The editor side of the projectile's dialog (resource 3262): the flag
// boxes and trigger radios, the float edits with their clamps, the lights,
// explosion, default weapon, decal data and collision layer lists, the
// projectile type (which enables the fields that type uses), the three sound
// buttons, the sound level and the muzzle-flash model path. The components
// fill the rest. Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTProjectile;

class VLTProjectileEditor {
 public:
  static constexpr int kResource = 3262;
  static constexpr int kHitscanCheck = 1010;
  static constexpr int kExplodesCheck = 1007;
  static constexpr int kMuzzleFlashCheck = 1009;
  static constexpr int kCanBeDisabledCheck = 1011;
  static constexpr int kCanBePickedUpCheck = 1012;
  static constexpr int kImpactTriggerRadio = 1033;
  static constexpr int kAlternateTriggerRadio = 1034;
  static constexpr int kGravityEdit = 2413;
  static constexpr int kRangeEdit = 2072;
  static constexpr int kTracerChanceEdit = 1015;
  static constexpr int kConeSpreadEdit = 1019;
  static constexpr int kCollisionRadiusEdit = 1021;
  static constexpr int kLifetimeEdit = 1022;
  static constexpr int kTypeCombo = 2419;
  static constexpr int kExplosionCombo = 1020;
  static constexpr int kLightCombo = 2411;
  static constexpr int kMuzzleFlashLightCombo = 2412;
  static constexpr int kMuzzleFlashDurationEdit = 2574;
  static constexpr int kMuzzleFlashModelEdit = 2494;
  static constexpr int kActiveSoundButton = 1451;
  static constexpr int kCountdownSoundButton = 2731;
  static constexpr int kDisableSoundButton = 2732;
  static constexpr int kSoundLevelCombo = 1039;

  // Makes the projectile's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTProjectile* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(VLTProjectile* form, HWND window);
  static void GetFormDialog(VLTProjectile* form, HWND window);
  // Enables the controls the selected type and the ticked boxes use.
  static void UpdateEnabling(const VLTProjectile& form, HWND window);
};
