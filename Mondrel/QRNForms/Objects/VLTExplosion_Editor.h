#pragma once
// The editor side of the explosion's dialog (resource 3267): force, damage,
// the radii (shown and read in world units; the fill marks the data as
// units), the vertical offset, the knock-down radios and flag boxes, the
// light, sounds, impact data set, placed object, sound level and the spawn
// projectile (Beam projectiles only). The components fill the rest.
// Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTExplosion;

class VLTExplosionEditor {
 public:
  static constexpr int kResource = 3267;
  static constexpr int kForceEdit = 1014;
  static constexpr int kDamageEdit = 2430;
  static constexpr int kRadiusEdit = 5058;
  static constexpr int kImageSpaceRadiusEdit = 1031;
  static constexpr int kVerticalOffsetEdit = 1032;
  static constexpr int kKnockDownAlwaysRadio = 1033;
  static constexpr int kKnockDownFormulaRadio = 1035;
  static constexpr int kKnockDownNPCsRadio = 1034;
  static constexpr int kKnockDownNeverRadio = 1036;
  static constexpr int kWorldOrientationCheck = 2546;
  static constexpr int kFirstFlagCheck = 2547;  // 2547-2551: flags 0x10 to 0x100
  static constexpr int kLightCombo = 2411;
  static constexpr int kSound1Combo = 1451;
  static constexpr int kSound2Combo = 1452;
  static constexpr int kImpactDataSetCombo = 1094;
  static constexpr int kPlacedObjectCombo = 5639;
  static constexpr int kSpawnProjectileCombo = 5640;
  static constexpr int kSoundLevelCombo = 1095;

  // Makes the explosion's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTExplosion* form, HWND window);
  static void GetFormDialog(VLTExplosion* form, HWND window);
};
