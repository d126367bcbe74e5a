#pragma once
// VLTBehaviorGraphModelDialog: the editor side of a behaviour graph file: its
// browse button picks a ".HKX" (or ".HKP") file below "Data\Meshes\".
// Installed into the behaviour graph component at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTBehaviorGraphModel;

class VLTBehaviorGraphModelDialog {
 public:
  // Makes the behaviour graph component's dialog slot use this code. Called once at start-up.
  static void Install();

  // The browse button (dataControlId, BN_CLICKED); everything else goes to QRNModel.
  static bool HandleMessage(VLTBehaviorGraphModel* component, HWND window, uint32_t message, WPARAM wParam,
                            LPARAM lParam, INT_PTR* result);
};
