#pragma once
// The editor side of the colour form's dialog (resource 5521): the colour
// control over the default items (1109/1033/1110, 1123-1125, 1122, 1121) and
// the playable box 1204; the name is the full-name component's. Installed at
// start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTColorForm;

class VLTColorFormEditor {
 public:
  // Makes the colour form's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTColorForm* form, HWND window);
  static void GetFormDialog(VLTColorForm* form, HWND window);
  // The base first, then the colour control.
  static bool HandleMessage(VLTColorForm* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
