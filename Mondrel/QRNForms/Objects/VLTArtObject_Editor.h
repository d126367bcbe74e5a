#pragma once
// The editor side of the art object's dialog (resource 3385): the art type
// combo; the components fill the editor ID and the model. Installed at
// start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class VLTArtObject;

class VLTArtObjectEditor {
 public:
  static constexpr int kResource = 3385;
  static constexpr int kArtTypeCombo = 5439;

  // Makes the art object's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  // The three art types with item data 0-2, the current one selected (the first when it is not listed).
  static void SetFormDialog(VLTArtObject* form, HWND window);
  // The item data of the selection (of the first entry when none is selected).
  static void GetFormDialog(VLTArtObject* form, HWND window);
};
