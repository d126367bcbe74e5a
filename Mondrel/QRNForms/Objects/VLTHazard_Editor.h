#pragma once
// The editor side of the hazard's dialog (resource 3398): the limit, radii,
// lifetime and target interval, the spell (spells and enchantments), light,
// impact data set and sound, and the five flag boxes. The components fill
// the name, model and image-space modifier. Installed at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class VLTHazard;

class VLTHazardEditor {
 public:
  static constexpr int kResource = 3398;
  static constexpr int kLimitEdit = 2430;
  static constexpr int kRadiusEdit = 5058;
  static constexpr int kLifetimeEdit = 1022;
  static constexpr int kImageSpaceRadiusEdit = 1031;
  static constexpr int kTargetIntervalEdit = 5524;
  static constexpr int kFirstFlagCheck = 5525;  // 5525-5529: flags 0x1 to 0x10
  static constexpr int kSpellCombo = 2412;
  static constexpr int kLightCombo = 2411;
  static constexpr int kImpactDataSetCombo = 1094;
  static constexpr int kSoundCombo = 1451;

  // Makes the hazard's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTHazard* form, HWND window);
  static void GetFormDialog(VLTHazard* form, HWND window);
};
