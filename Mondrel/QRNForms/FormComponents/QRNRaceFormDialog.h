#pragma once
// QRNRaceFormDialog: the editor side of a form's race combo (control 1083).
// Installed into the race component at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNRaceForm;

class QRNRaceFormDialog {
 public:
  // Makes the race component's dialog slots use this code. Called once at start-up.
  static void Install();

  // A selection change of 1083 reads the race back and tells the dialog
  // (WM_USER+24, WM_USER+10); always reported as not handled.
  static bool HandleMessage(QRNRaceForm* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Control 1083 must exist (EDITOR warning).
  static bool Validate(QRNRaceForm* component, HWND window);
  // 1083 lists every race; the race is selected by editor ID (EDITOR warning when not listed).
  static void Load(QRNRaceForm* component, HWND window);
  // The selected race; null without a selection.
  static void Get(QRNRaceForm* component, HWND window);
};
