#pragma once
// QRNImageSpaceModifiableFormDialog: the editor side of the imagespace
// modifier of a camera shot, explosion or hazard (combo box 3295).
// Installed into the component at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class QRNImageSpaceModifiableForm;

class QRNImageSpaceModifiableFormDialog {
 public:
  // Makes the component's dialog slots use this code. Called once at start-up.
  static void Install();

  // Control 3295 must exist (EDITOR warning).
  static bool Validate(QRNImageSpaceModifiableForm* component, HWND window);
  // 3295 lists " NONE " and every imagespace modifier; the modifier is
  // selected by editor ID (EDITOR warning when not listed).
  static void Load(QRNImageSpaceModifiableForm* component, HWND window);
  // The selected modifier; " NONE " gives none.
  static void Get(QRNImageSpaceModifiableForm* component, HWND window);
};
