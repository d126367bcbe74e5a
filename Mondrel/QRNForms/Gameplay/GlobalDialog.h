#pragma once
// GlobalDialog: the editor side of the global variable's dialog (resource
// 192): the type radios 1033 (short), 1034 (long), 1035 (float), the value
// edit 1029 clamped to the type's range, and the constant box 5118. Filling
// the dialog rounds a short or long global to its whole part. Installed into
// the global class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNGlobal;

class GlobalDialog {
 public:
  // Makes the global's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(QRNGlobal* form, HWND window);
  static bool HandleMessage(QRNGlobal* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
