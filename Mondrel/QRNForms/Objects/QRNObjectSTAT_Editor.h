#pragma once
// The editor side of the static's dialog (resource 140): the marker flag,
// the directional material with its maximum angle and the distant-LOD
// switches; the form part fills the editor ID, the model and the object
// flags. Installed into the static class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectSTAT;

class QRNObjectSTATEditor {
 public:
  static constexpr int kResource = 140;
  static constexpr int kMarkerCheck = 2299;
  static constexpr int kMaxAngleEdit = 5501;
  static constexpr int kMaterialCombo = 5440;
  static constexpr int kLODTexturesButton = 5524;
  static constexpr int kDistantLODCheck = 2297;
  static constexpr int kLODOnlyCheck = 2298;

  // Makes the static's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNObjectSTAT* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNObjectSTAT* form, HWND window);
  static void GetFormDialog(QRNObjectSTAT* form, HWND window);
};
