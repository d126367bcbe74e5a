#pragma once
// The editor side of the sound category's dialog (resource 5503): the
// parent combo 5598 (only parents that make no loop), the two flag boxes,
// the two multipliers as fractions, and the commands that apply the
// category to sounds (5660) or make it the parent of other categories
// (5661). Installed at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class VLTSoundCategory;

class VLTSoundCategoryEditor {
 public:
  static constexpr int kParentCombo = 5598;
  static constexpr int kMuteBox = 5597;
  static constexpr int kMenuBox = 5600;
  static constexpr int kStaticVolumeEdit = 5638;
  static constexpr int kMenuValueEdit = 5639;
  static constexpr int kApplyToSoundsButton = 5660;
  static constexpr int kMakeParentButton = 5661;

  // Makes the category's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTSoundCategory* form, HWND window);
  static void GetFormDialog(VLTSoundCategory* form, HWND window);
  static bool HandleMessage(VLTSoundCategory* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
