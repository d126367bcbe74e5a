#pragma once
// QRNAttackDamageFormDialog: the editor side of a weapon's or water type's
// attack damage field (control 1015). Installed into the attack damage
// component at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class QRNAttackDamageForm;

class QRNAttackDamageFormDialog {
 public:
  // Makes the attack damage component's dialog slots use this code. Called once at start-up.
  static void Install();

  // Edit 1015 must exist (EDITOR warning).
  static bool Validate(QRNAttackDamageForm* component, HWND window);
  // Edit 1015 shows the damage, whole numbers 0 to 65535.
  static void Load(QRNAttackDamageForm* component, HWND window);
  // Reads 1015 when the dialog has it.
  static void Get(QRNAttackDamageForm* component, HWND window);
};
