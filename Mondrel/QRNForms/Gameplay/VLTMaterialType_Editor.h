#pragma once
// The editor side of the material type dialog (resource 3361): the material
// name, buoyancy (-1 to 1), the stairs and arrows-stick flags, the parent
// (only material types that make no loop are offered), the display colour
// and the impact data set. Installed into the material type class at
// start-up. UI thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Win32/Win32.h"

class VLTMaterialType;

class VLTMaterialTypeEditor {
 public:
  static constexpr int kResource = 3361;
  static constexpr int kNameEdit = 5501;
  static constexpr int kBuoyancyEdit = 5502;
  static constexpr int kParentCombo = 5329;
  static constexpr int kImpactDataSetCombo = 5330;
  static constexpr int kStairsCheck = 5447;
  static constexpr int kArrowsStickCheck = 5448;
  static constexpr int kRedEdit = 1210;

  // Makes the material type's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTMaterialType* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(VLTMaterialType* form, HWND window);
  static void GetFormDialog(VLTMaterialType* form, HWND window);
  // The colour control's 0x00BBGGRR of a colour, each component x 255 truncated; and back, each byte / 255.
  static uint32_t ColourToBytes(const NiColor& colour);
  static NiColor BytesToColour(uint32_t bytes);
};
