#pragma once
// VLTBlockBashDataDialog: the editor side of a weapon's or armour's impact
// data set (combo box 1176) and alternate block material (combo box 1175).
// Installed into the block and bash component at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class VLTBlockBashData;

class VLTBlockBashDataDialog {
 public:
  // Makes the block and bash component's dialog slots use this code. Called once at start-up.
  static void Install();

  // The combo boxes list the forms of their type and show the current ones.
  static void Load(VLTBlockBashData* component, HWND window);
  // The selections of the combo boxes that exist are stored without user bookkeeping.
  static void Get(VLTBlockBashData* component, HWND window);
};
