#pragma once
// VLTMenuDisplayObjectDialog: the editor side of the object shown in menus
// (combo box 1021). Installed into the menu display object component at
// start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class VLTMenuDisplayObject;

class VLTMenuDisplayObjectDialog {
 public:
  // Makes the menu display object component's dialog slots use this code. Called once at start-up.
  static void Install();

  // Control 1021 must exist (EDITOR warning).
  static bool Validate(VLTMenuDisplayObject* component, HWND window);
  // Combo box 1021 lists the statics and shows the current object.
  static void Load(VLTMenuDisplayObject* component, HWND window);
  // The selection is stored without user bookkeeping (when the combo box exists).
  static void Get(VLTMenuDisplayObject* component, HWND window);
};
