#pragma once
// VLTHeadPartDialog: the editor side of the head part dialog (3271): flags
// and sex (refused while extra parts of the other sex remain), the extra
// parts list, the three morph files, the type, texture set, colour (hair
// takes only the hair colour list's colours) and valid races, and the part's
// TRI filled from a new model when the file lies beside it. Installed at
// start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTHeadPart;

class VLTHeadPartDialog {
 public:
  static constexpr uint32_t kHairColorListDefaultObject = 211;

  // Makes the head part's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTHeadPart* form, HWND window);
  static void GetFormDialog(VLTHeadPart* form, HWND window);
  static bool HandleMessage(VLTHeadPart* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Refills the colour combo box for the part's type and selects its colour.
  static void FillColorCombo(VLTHeadPart* form, HWND window);
  // With a model path and no TRI of its own: the path ending in "tri" when
  // that file exists under "meshes\"; true when the TRI was filled.
  static bool FillTriFromModel(VLTHeadPart* form, HWND window);
};
