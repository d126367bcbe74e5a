#pragma once
// VLTBipedObjectFormDialog: the editor side of the biped slots an armour,
// armour addon or race covers (list box 2016), its playable and option check
// boxes and its armour type combo. Installed into the biped object component
// at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTBipedObjectForm;

class VLTBipedObjectFormDialog {
 public:
  // Makes the biped object component's dialog slots use this code. Called once at start-up.
  static void Install();

  // CBN_SELCHANGE from the race combo 1083 reloads the page, any command from
  // list box 2016 reads it back; either then sends the dialog WM_USER+24.
  // Always reported as not handled.
  static bool HandleMessage(VLTBipedObjectForm* component, HWND window, uint32_t message, WPARAM wParam,
                            LPARAM lParam, INT_PTR* result);
  // List box 2016 must exist (EDITOR warning).
  static bool Validate(VLTBipedObjectForm* component, HWND window);
  // Lists the 32 slots "%d - %s" named by the race of the form (its race
  // component, itself, or the first race), selects the covered ones and shows
  // the playable, option and armour type controls the dialog has.
  static void Load(VLTBipedObjectForm* component, HWND window);
  // The mask from the selected entries of list box 2016; the flags and the
  // armour type from the controls the dialog has (the others keep their values).
  static void Get(VLTBipedObjectForm* component, HWND window);
};
