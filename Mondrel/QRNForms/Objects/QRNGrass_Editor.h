#pragma once
// The editor side of the grass dialog (resource 3237): density, minimum and
// maximum slope with their spin buttons (a spin the setter refuses does not
// move), units from water and its mode, the position, height and colour
// ranges, the wave period (4 decimals) and the three flags. Every value goes
// through its setter on OK; a refused value keeps the old one. Installed
// into the grass class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNGrass;

class QRNGrassEditor {
 public:
  static constexpr int kResource = 3237;
  static constexpr int kDensitySpin = 2214;
  static constexpr int kMinSlopeSpin = 2213;
  static constexpr int kMaxSlopeSpin = 2212;
  static constexpr int kDensityEdit = 2209;
  static constexpr int kMinSlopeEdit = 2210;
  static constexpr int kMaxSlopeEdit = 2211;
  static constexpr int kUnitsFromWaterEdit = 2204;
  static constexpr int kWaterModeCombo = 2203;
  static constexpr int kPositionRangeEdit = 2208;
  static constexpr int kHeightRangeEdit = 2207;
  static constexpr int kColorRangeEdit = 2206;
  static constexpr int kWavePeriodEdit = 2205;
  static constexpr int kVertexLightingBox = 1006;
  static constexpr int kUniformScalingBox = 1007;
  static constexpr int kFitToSlopeBox = 1008;

  // Makes the grass's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNGrass* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNGrass* form, HWND window);
  static void GetFormDialog(QRNGrass* form, HWND window);
};
