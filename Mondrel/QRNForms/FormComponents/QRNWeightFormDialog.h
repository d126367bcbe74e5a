#pragma once
// QRNWeightFormDialog: the editor side of an item's weight field (control
// 1478). Installed into the weight component at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNWeightForm;

class QRNWeightFormDialog {
 public:
  // Makes the weight component's dialog slots use this code. Called once at start-up.
  static void Install();

  // EN_KILLFOCUS from 1478 sends the dialog WM_USER+24; never reported as handled.
  static bool HandleMessage(QRNWeightForm* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static bool Validate(QRNWeightForm* component, HWND window);
  // Shows the weight with four decimals in control 1478.
  static void Load(QRNWeightForm* component, HWND window);
  // Reads control 1478 (at most 260 characters) as a floating-point number.
  static void Get(QRNWeightForm* component, HWND window);
};
