#pragma once
// MultiBoundMarkerDataDialog: the editor side of a multibound or room
// marker's size, the "Bound Data" page of the reference dialog (fields 2481
// to 2483). Installed into the marker data at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class MultiBoundMarkerData;

class MultiBoundMarkerDataDialog {
 public:
  // Makes the marker data's page calls use this code. Called once at start-up.
  static void Install();

  // The three half-extents into fields 2481 to 2483 with 2 decimals.
  static void Load(const MultiBoundMarkerData* data, HWND window);
  // EN_KILLFOCUS of field 2481, 2482 or 2483 reads its number into the
  // matching half-extent and sends kChangedMessage to window. Always false
  // (the dialog goes on with the message).
  static bool HandleMessage(MultiBoundMarkerData* data, HWND window, uint32_t message, WPARAM wParam,
                            LPARAM lParam);
};
