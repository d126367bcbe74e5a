#pragma once
// QRNModelTriDialog: the editor side of a head part's morph file: its browse
// button picks a ".TRI" file below "Data\Meshes\". Installed into the morph
// file component at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNModelTri;

class QRNModelTriDialog {
 public:
  // Makes the morph file component's dialog slot use this code. Called once at start-up.
  static void Install();

  // The browse button (the data control) picks the file and suggests an
  // editor ID when that is empty; every other message goes to QRNModel.
  static bool HandleMessage(QRNModelTri* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
