#pragma once
// The picking preferences window (dialog resource 385): one row per pick
// category of PickPreferences, its exclude box on the left and its pick-only
// box on the right. Modeless and single: opening it again brings the open one
// forward. Its rectangle is kept in "iPickingPreferencesX:General" (and Y, W,
// H) whenever it is sized or closed, and it reopens at that place. Closing it
// keeps the modes. UI thread only.

#include <cstdint>

#include "Mondrel/misc/RenderWindow/PickPreferences.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class PickPreferencesDialog {
 public:
  static constexpr int kResourceID = 385;
  // The boxes of each category, in the categories' order.
  static constexpr int kExcludeBoxes[PickPreferences::kCategoryCount] = {5271, 5272, 5273, 5275,
                                                                         5276, 5277, 5278, 5279};
  static constexpr int kPickOnlyBoxes[PickPreferences::kCategoryCount] = {5274, 1008, 1009, 1010,
                                                                          1011, 1012, 1013, 1014};
  // The main toolbar's button that shows whether the portals are pick-only.
  static constexpr int kPortalModeButton = 40645;

  // Opens the window owned by parent, or shows, updates and activates the
  // open one; the window, null when it could not be made.
  static HWND Open(HWND parent);
  // The open window, null while closed.
  static HWND GetWindow();
};

INT_PTR CALLBACK VLTSelectionPreferencesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
