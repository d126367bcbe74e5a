#pragma once
// The editor side of the addon node's dialog (resource 3278): the node index
// (shown, not edited), the sound button, the always-loaded box and the master
// particle system cap, which is only editable while the model holds a master
// particle system. The components fill the editor ID and the model.
// Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTAddonNode;

class VLTAddonNodeEditor {
 public:
  static constexpr int kResource = 3278;
  static constexpr int kIndexEdit = 2463;
  static constexpr int kCapEdit = 2464;
  static constexpr int kSoundButton = 1451;
  static constexpr int kAlwaysLoadedCheck = 5619;
  static constexpr int kModelButton = 2420;

  // Makes the addon node's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  // A master flag that disagrees with the model is reported, the cap becomes 0 and the flag follows the model.
  static void SetFormDialog(VLTAddonNode* form, HWND window);
  static void GetFormDialog(VLTAddonNode* form, HWND window);
  // The sound button opens the sound picker; a new model recomputes the master flag.
  static bool HandleMessage(VLTAddonNode* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
