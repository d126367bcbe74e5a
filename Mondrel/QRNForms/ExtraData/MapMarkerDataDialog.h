#pragma once
// MapMarkerDataDialog: the editor side of a map marker reference's page in
// the reference dialog: the name field, the type combo box and the visible,
// fast-travel and hidden boxes. Installed into the map marker data at
// start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class MapMarkerData;

class MapMarkerDataDialog {
 public:
  // Makes the map marker data's page calls use this code. Called once at start-up.
  static void Install();

  // The name, the 53 types (the marker's selected) and the three boxes; a
  // marker one can travel to becomes visible, its visible box disabled.
  static void Load(MapMarkerData* data, HWND window);
  // Check boxes 2154 and 1026 and the type combo box; true when handled.
  static bool HandleMessage(MapMarkerData* data, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // The name, the selected type and the three boxes back into the data.
  static void Save(MapMarkerData* data, HWND window);
  // Enables or disables the name field, the type combo box and boxes 2154 and 1026.
  static void Enable(MapMarkerData* data, HWND window, bool enable);
};
