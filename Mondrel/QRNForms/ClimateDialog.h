#pragma once
// ClimateDialog: the editor side of the climate's dialog (resource 285): the
// textures and night sky model, six sliders (sunrise begin and end, sunset
// begin and end with their clock texts, the vertical inverted volatility
// and the phase length), the moon check boxes and the cycle length (8
// phases). While a time slider moves the four times are kept in order.
// Installed into the climate class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNClimate;

class ClimateDialog {
 public:
  static constexpr int kResource = 285;
  static constexpr int kSunriseBeginSlider = 2276, kSunriseEndSlider = 2277, kSunsetBeginSlider = 2278,
                       kSunsetEndSlider = 2280, kVolatilitySlider = 2287, kPhaseLengthSlider = 2384;
  static constexpr int kSunriseBeginText = 2284, kSunriseEndText = 2285, kSunsetBeginText = 1125,
                       kSunsetEndText = 1126, kVolatilityText = 2286, kPhaseLengthText = 2382;
  static constexpr int kPellunBox = 1006, kTeviraBox = 1007, kCycleDaysEdit = 2383;
  static constexpr uint32_t kTimeCount = 144;

  // Makes the climate's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNClimate* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNClimate* form, HWND window);
  static void GetFormDialog(QRNClimate* form, HWND window);
  static void CloseFormDialog(QRNClimate* form, HWND window);

  // The open climate dialog, or null.
  static HWND GetOpenDialog();
  // The clock text of a time value (v x 10 minutes after midnight, 12-hour
  // clock: "12:00 AM" .. "11:50 PM"); "" past 143.
  static const char* GetTimeText(uint32_t value);
  // The four time sliders after time slider moved (0-3): each later time is
  // pushed past the one before it, each earlier one pulled before the one
  // after it; a value a slider cannot take is ignored.
  static void KeepTimesInOrder(HWND window, uint32_t moved);
};
