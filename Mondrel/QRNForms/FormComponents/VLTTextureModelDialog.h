#pragma once
// VLTTextureModelDialog: the editor side of an EGT model path: its browse
// button picks ".EGT" files below "Data\Meshes\". Installed into the EGT
// model component at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTTextureModel;

class VLTTextureModelDialog {
 public:
  // Makes the EGT model component's dialog slots use this code. Called once at start-up.
  static void Install();

  // The browse button (dataControlId); other messages go to QRNModel.
  static bool HandleMessage(VLTTextureModel* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // The whole text of the path edit.
  static void Get(VLTTextureModel* component, HWND window);
};
