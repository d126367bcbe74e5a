#pragma once
// The editor side of the ammunition's dialog (resource 262): the short
// name, the damage, the projectile and the two flags; the components fill
// the rest. Installed into the ammunition class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNAmmo;

class QRNAmmoEditor {
 public:
  static constexpr int kResource = 262;
  static constexpr int kShortNameEdit = 1030;
  static constexpr int kDamageEdit = 2430;
  static constexpr int kProjectileCombo = 1095;
  static constexpr int kIgnoresResistanceCheck = 1006;
  static constexpr int kPlayableCheck = 1204;
  static constexpr uint32_t kExportCommand = 40760;
  static constexpr uint32_t kImportCommand = 40762;

  // Makes the ammunition's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(QRNAmmo* form, HWND window);
  static void GetFormDialog(QRNAmmo* form, HWND window);

  // File > Export "弹药": asks for the file (and whether to overwrite one that
  // exists), writes the short names and shows "Exporting ammo...Done!".
  static void RunExport(HWND owner);
  // Command 40762: asks for the file, reads the short names back and shows "Importing ammo...Done!".
  static void RunImport(HWND owner);
};
