#pragma once
// QRNFormFieldsDialog: the editor side of the form part of every form's
// dialog: the editor ID (filtered when it loses the focus), the object flag
// boxes and the navmesh import buttons. Installed into the form class at
// start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;

class QRNFormFieldsDialog {
 public:
  // Makes the form part's dialog slots use this code. Called once at start-up.
  static void Install();

  // EN_KILLFOCUS of the editor ID edit filters the typed ID (result 0, handled).
  static bool HandleMessage(QRNForm* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // False, with a warning, when the dialog has no editor ID edit.
  static bool Validate(QRNForm* form, HWND window);
  static void Load(QRNForm* form, HWND window);
  static void Get(QRNForm* form, HWND window);
};
