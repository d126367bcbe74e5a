#pragma once
// WaterTypeDialog: the editor side of the water type's dialog (resource 324):
// editor ID, name, the causes-damage box with its damage edit, the damage
// spell and image-space modifier combos, and a tab control of six pages, each
// a child dialog of its own (depth 325, colours 3263, water 326, noise 3273,
// fog 3332, reflection 5534). Only the shown page exists, so its values go
// back into the form when it is left, on Apply and on OK; after every whole
// read-back the water type's shader material is refilled. Installed into the
// water type class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNWaterForm;

class WaterTypeDialog {
 public:
  static constexpr int kResource = 324;
  static constexpr int kCausesDamageBox = 2293;
  static constexpr int kDamageEdit = 1015;
  static constexpr int kDamageSpellCombo = 2541;
  static constexpr int kImageSpaceModifierCombo = 2542;
  static constexpr int kTabs = 1777;
  static constexpr int kApplyButton = 314;
  static constexpr uint32_t kPageCount = 6;
  // Page controls the code addresses by name.
  static constexpr int kSoundButton = 1451;
  static constexpr int kDirectionalSoundBox = 1015;
  static constexpr int kMaterialCombo = 2290;
  static constexpr int kNoiseLayerCombo = 5511;
  static constexpr int kNoiseTextureEdit = 5509;
  static constexpr int kNoiseTextureButton = 2558;
  static constexpr int kNoiseFalloffSlider = 2613;
  static constexpr int kNoiseFalloffEdit = 2612;
  static constexpr int kFogSetCombo = 5083;
  static constexpr int kLinearVelocityResetButton = 5088;
  static constexpr int kAngularVelocityResetButton = 5762;

  // Makes the water type's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNWaterForm* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNWaterForm* form, HWND window);
  static void GetFormDialog(QRNWaterForm* form, HWND window);
  static void CloseFormDialog(QRNWaterForm* form, HWND window);

  // The page dialog resource of a page number (0..5), 0 for others.
  static int GetPageResource(uint32_t pageNumber);
  // The page number of a tab (0..5), -1 for others.
  static int GetTabPage(int tab);
  // The shown page of an open water type dialog: its window (null when none)
  // and its page number (-1 when none).
  static HWND GetPageWindow(HWND dialog);
  static int GetPageNumber(HWND dialog);
  // Writes the form's values into a page's controls (the noise page shows
  // layer one, the fog page the above-water set).
  static void FillPage(QRNWaterForm* form, HWND page, uint32_t pageNumber);
  // Stores a page's controls into the form (the noise page into the layer
  // chosen in its combo, the fog page into the chosen set).
  static void ReadPage(QRNWaterForm* form, HWND page, uint32_t pageNumber);

  // The fog distance trackbars: -10000..10000 world units onto positions 0..2000.
  static int FogDistanceToPosition(float distance);
  static float FogPositionToDistance(int position);
  // Whether the mouse went down on a control of a page and has not released its capture yet.
  static bool IsSliderHeld();
};
