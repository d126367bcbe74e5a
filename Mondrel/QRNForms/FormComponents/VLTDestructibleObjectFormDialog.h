#pragma once
// VLTDestructibleObjectFormDialog: the editor side of the destructible
// component's page: button 2034, which opens the destruction data dialog
// and is captioned after the data. Installed into the component at
// start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTDestructibleObjectForm;

class VLTDestructibleObjectFormDialog {
 public:
  // Makes the destructible component's dialog slots use this code. Called once at start-up.
  static void Install();

  // BN_CLICKED from button 2034: the data dialog (resource 321) runs with
  // the component; the caption is refreshed and the page sent WM_USER+10.
  static bool HandleMessage(VLTDestructibleObjectForm* component, HWND window, uint32_t message, WPARAM wParam,
                            LPARAM lParam, INT_PTR* result);
  // Button 2034 must exist.
  static bool Validate(VLTDestructibleObjectForm* component, HWND window);
  // The caption of button 2034: edit or add destruction data.
  static void Load(VLTDestructibleObjectForm* component, HWND window);
};
