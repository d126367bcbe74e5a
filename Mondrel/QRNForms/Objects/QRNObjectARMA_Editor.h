#pragma once
// The editor side of the armour addon's dialog (resource 41512): the
// weapon adjustment, the priorities and detection value, the four models,
// the skin textures and swap lists, the additional races, the footstep set
// and the art object; the components fill the race and the slots.
// Installed into the addon class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectARMA;

class QRNObjectARMAEditor {
 public:
  static constexpr int kResource = 41512;
  static constexpr int kWeaponAdjustEdit = 2162;
  static constexpr int kMalePriorityEdit = 5523;
  static constexpr int kFemalePriorityEdit = 2164;
  static constexpr int kDetectionEdit = 2161;
  static constexpr int kSkinCombos[2] = {1085, 1087};
  static constexpr int kSwapListCombos[2] = {1086, 1088};
  static constexpr int kRaceList = 2017;
  static constexpr int kFootstepCombo = 5328;
  static constexpr int kArtObjectCombo = 1084;
  static constexpr uint32_t kMaximumAdditionalRaces = 64;

  // Makes the addon's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNObjectARMA* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNObjectARMA* form, HWND window);
  // The values, models and lists; the weight variant counts from the files
  // present; the additional races from 2017 (at most 64, the main race left out).
  static void GetFormDialog(QRNObjectARMA* form, HWND window);
};
