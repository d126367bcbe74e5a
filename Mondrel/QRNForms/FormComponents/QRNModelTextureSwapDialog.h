#pragma once
// QRNModelTextureSwapDialog: the editor side of a model with texture swaps
// on a form's page: the path in the display control and the data button,
// which runs the model data dialog. Installed into the texture-swap
// component at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNModelTextureSwap;

class QRNModelTextureSwapDialog {
 public:
  // Makes the texture-swap component's dialog slots use this code. Called once at start-up.
  static void Install();

  // WM_COMMAND from the data control (notification 0): the model data
  // dialog (resource 3266) runs with this component; the path goes back to
  // the page, which is sent WM_USER+10, and the distant-LOD box 2297 is cleared.
  static bool HandleMessage(QRNModelTextureSwap* component, HWND window, uint32_t message, WPARAM wParam,
                            LPARAM lParam, INT_PTR* result);
  // The display and data controls must exist (QRNModel's two warnings).
  static bool Validate(QRNModelTextureSwap* component, HWND window);
  // The path into the display control ("" without one).
  static void Load(QRNModelTextureSwap* component, HWND window);
};
