#pragma once
// The editor side of the footstep set's dialog (resource 396): the motion
// state combo 5326 and the list 5327 of the shown state's footsteps (Insert
// adds one through the form picker, Delete removes the selected ones; the
// pop-up menu 270 does the same). Installed at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class VLTFootstepSet;

class VLTFootstepSetEditor {
 public:
  static constexpr int kStateCombo = 5326;
  static constexpr int kFootstepList = 5327;
  static constexpr uint32_t kListMenu = 270;
  static constexpr int kMenuInsert = 249;
  static constexpr int kMenuDelete = 251;

  // Makes the footstep set's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTFootstepSet* form, HWND window);
  static bool HandleMessage(VLTFootstepSet* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
