#pragma once
// QRNEnchantableFormDialog: the editor side of an object's enchantment combo
// (1091) and charge edit (1053). Installed into the enchantable component at
// start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class QRNEnchantableForm;

class QRNEnchantableFormDialog {
 public:
  // Makes the enchantable component's dialog slots use this code. Called once at start-up.
  static void Install();

  // Reports a dialog without the enchantment combo.
  static bool Validate(QRNEnchantableForm* component, HWND window);
  // Lists the enchantments valid for the owning form after a none entry and
  // selects the component's by its editor ID; shows the charge (0-65535).
  static void Load(QRNEnchantableForm* component, HWND window);
  // Reads the selected enchantment (none for no data) and the charge, clamped to 0-65535.
  static void Get(QRNEnchantableForm* component, HWND window);
};
