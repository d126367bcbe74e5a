#pragma once
// QRNValueFormDialog: the editor side of an item's value field (control
// 1029). Installed into the value component at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class QRNValueForm;

class QRNValueFormDialog {
 public:
  // Makes the value component's dialog slots use this code. Called once at start-up.
  static void Install();

  static bool Validate(QRNValueForm* component, HWND window);
  // Shows the value as an unsigned number in control 1029.
  static void Load(QRNValueForm* component, HWND window);
  // Reads control 1029 as an unsigned whole number (when the control exists).
  static void Get(QRNValueForm* component, HWND window);
};
