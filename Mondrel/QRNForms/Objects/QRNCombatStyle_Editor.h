#pragma once
// The editor side of the combat style's dialog (resource 305): the editor ID
// and a tab control whose five pages (3381 general, 3291 melee, 3399 close
// range, 3400 long range, 3401 flight) are copied in when their tab is shown;
// each page's sliders and flag boxes are walked from its table when it is
// filled and read back (on leaving the page and on OK). UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNCombatStyle;

class QRNCombatStyleEditor {
 public:
  static constexpr int kResource = 305;
  static constexpr int kTabs = 1777;
  static constexpr int kPageCount = 5;
  static constexpr int kPageTemplates[kPageCount] = {3381, 3291, 3399, 3400, 3401};
  static constexpr int kExtendedMaximum = 280;
  static constexpr int kUnitMaximum = 100;

  // Makes the combat style's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNCombatStyle* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNCombatStyle* form, HWND window);
  static void GetFormDialog(QRNCombatStyle* form, HWND window);

  // A slider's position for value: unit 0..100 (v x 100), extended 0..280
  // (v x 100 up to 1, then (v - 1) x 20 + 100), truncated and clamped.
  static int SliderPosition(float value, bool extended);
  // The value of a slider position (the inverse steps: 0.01, 0.05 above 1 on extended sliders).
  static float SliderValue(int position, bool extended);
};
