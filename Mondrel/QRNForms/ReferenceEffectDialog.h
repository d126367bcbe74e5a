#pragma once
// ReferenceEffectDialog: the editor side of the reference effect dialog
// (resource 446): the art object and effect shader combo boxes and the
// three flag check boxes, with their enabling rule (face target only
// without attach to camera, inherit rotation only with it; attach to camera
// only with an art object). Installed into the form class at start-up.
// UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTReferenceEffect;

class ReferenceEffectDialog {
 public:
  static constexpr int kResource = 446;

  // Makes the form's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  // A selection change of the art object combo and a click on attach to camera; false for the rest.
  static bool HandleMessage(VLTReferenceEffect* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Fills both combo boxes (" NONE " first) with the current forms selected and the flags.
  static void SetFormDialog(VLTReferenceEffect* form, HWND window);
  // Reads the selected forms (null for " NONE ") and the flags; the user lists are not changed.
  static void GetFormDialog(VLTReferenceEffect* form, HWND window);
};
