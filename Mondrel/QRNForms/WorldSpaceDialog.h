#pragma once
// WorldSpaceDialog: the editor side of the worldspace's list window
// (resource 286): the name, the parent with its parent-use boxes, whose
// groups of controls are greyed out while their data comes from the parent
// (and then show the parent's values), the water, climate, heights and map
// data, the hidden-markers box, the four textures, the distant LOD
// multiplier, the data flags with the centre cell, the music, encounter
// zone, location and lighting template, and the per-cell reference-count
// export. Installed into the worldspace class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNWorldSpace;

class WorldSpaceDialog {
 public:
  static constexpr int kResource = 286;
  static constexpr int kFullNameEdit = 1060;
  static constexpr int kParentCombo = 1228, kParentComboAlternate = 1231;
  static constexpr int kUseSkyCellBox = 2264, kUseLODBox = 2262, kUseWaterBox = 2251, kUseClimateBox = 2252,
                       kUseLandBox = 2250, kUseMapBox = 2249;
  static constexpr int kLODWaterHeightEdit = 2598, kLODWaterCombo = 2085, kWaterCombo = 1229, kClimateCombo = 1227;
  static constexpr int kLandHeightEdit = 2260, kWaterHeightEdit = 2259;
  static constexpr int kMapPathEdit = 2496, kMapBrowseButton = 2423;
  static constexpr int kUsableWidthEdit = 2253, kUsableHeightEdit = 2254;
  static constexpr int kNorthWestXEdit = 2255, kNorthWestYEdit = 2256, kSouthEastXEdit = 2257,
                       kSouthEastYEdit = 2258;
  static constexpr int kOffsetXEdit = 1098, kOffsetYEdit = 1099, kOffsetZEdit = 5740, kScaleEdit = 1100;
  static constexpr int kHideMarkersBox = 1587;
  static constexpr int kCanopyChoose = 5141, kCanopyPath = 5140, kCanopyClear = 5142;
  static constexpr int kEnvironmentChoose = 5144, kEnvironmentPath = 5143, kEnvironmentClear = 5145;
  static constexpr int kLODDiffuseChoose = 5164, kLODDiffusePath = 5165, kLODDiffuseClear = 5166;
  static constexpr int kLODNormalChoose = 5167, kLODNormalPath = 5168, kLODNormalClear = 5169;
  static constexpr int kLODMultiplierTrackbar = 5807, kLODMultiplierText = 5806;
  static constexpr int kNoLODWaterBox = 1583, kNoLandscapeBox = 1584, kNoSkyBox = 1585, kNoGrassBox = 1586,
                       kNoFastTravelBox = 1582, kCannotWaitBox = 2389;
  static constexpr int kMusicCombo = 2084, kEncounterZoneCombo = 2086, kLocationCombo = 2087,
                       kLightingTemplateCombo = 2088;
  static constexpr int kSmallWorldBox = 2247, kFixedDimensionsBox = 2261, kCentreXEdit = 2265, kCentreYEdit = 2266;
  static constexpr int kExportCountsButton = 2248;
  // The record flag of "cannot wait".
  static constexpr uint32_t kFlagCannotWait = 0x80000;

  // Makes the worldspace's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNWorldSpace* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNWorldSpace* form, HWND window);
  static void GetFormDialog(QRNWorldSpace* form, HWND window);
  static void CloseFormDialog(QRNWorldSpace* form, HWND window);

  // The open worldspace dialog (remembered by its first fill), or null.
  static HWND GetOpenDialog();
  // Enables or disables the controls of parent-use group (0-4; others have none).
  static void EnableParentDataControls(HWND window, uint32_t group, bool enable);
  // The check box of parent-use flag (0-4, 6): enabled with a parent, checked from the flag.
  static void SetupParentUseCheckbox(const QRNWorldSpace* form, HWND window, uint32_t flag);
  // The check box of a parent-use flag; 0 for flag 5 and past 6.
  static int GetParentUseCheckbox(uint32_t flag);
};
