#pragma once
// VLTSkinFormDialog: the editor side of an actor's skin combo (control 1087
// by default). Installed into the skin component at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTSkinForm;

class VLTSkinFormDialog {
 public:
  // Makes the skin component's dialog slots use this code. Called once at start-up.
  static void Install();

  // A selection change of the combo reads the skin back and tells the dialog
  // (WM_USER+24, WM_USER+10 with lParam 0); handled.
  static bool HandleMessage(VLTSkinForm* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // The combo must exist (EDITOR warning).
  static bool Validate(VLTSkinForm* component, HWND window);
  // " NONE " and every armour form; the skin selected by editor ID (EDITOR warning when not listed).
  static void Load(VLTSkinForm* component, HWND window);
  // The selected entry's form; none for no selection or " NONE ".
  static void Get(VLTSkinForm* component, HWND window);
};
