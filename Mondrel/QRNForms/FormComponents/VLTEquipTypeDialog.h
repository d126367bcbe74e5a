#pragma once
// VLTEquipTypeDialog: the editor side of an item's equip slot (combo box
// 1101). Installed into the equip-type component at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class VLTEquipType;

class VLTEquipTypeDialog {
 public:
  // Makes the equip-type component's dialog slots use this code. Called once at start-up.
  static void Install();

  // Combo box 1101 lists the equip slots and shows the current one.
  static void Load(VLTEquipType* component, HWND window);
  // The selection is stored through SetEquipSlot (when the combo box exists).
  static void Get(VLTEquipType* component, HWND window);
};
