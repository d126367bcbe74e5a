#pragma once
// The editor side of the footstep's dialog (resource 395): the tag edit 5324
// (at most 64 characters) and the impact data set combo 5323. Installed at
// start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class VLTFootstep;

class VLTFootstepEditor {
 public:
  static constexpr int kTagEdit = 5324;
  static constexpr int kImpactDataSetCombo = 5323;

  // Makes the footstep's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTFootstep* form, HWND window);
  static void GetFormDialog(VLTFootstep* form, HWND window);
};
