#pragma once
// VLTOverridePackCollectionDialog: the editor side of an actor's four
// override package lists, combos 5416 to 5419 in field order. Installed into
// the override package component at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class QRNForm;
class VLTOverridePackCollection;

class VLTOverridePackCollectionDialog {
 public:
  // Makes the override package component's dialog slots use this code. Called once at start-up.
  static void Install();

  // Each combo 5416 + i lists " NONE " and the list forms holding only
  // packages, with the field's list selected.
  static void Load(VLTOverridePackCollection* component, HWND window);
  // As Load, offering only the lists that pass IsPackageListForQuest with quest.
  static void LoadQuestDialog(VLTOverridePackCollection* component, HWND window, QRNForm* quest);
  // Each field becomes the item data of its combo's selection.
  static void Get(VLTOverridePackCollection* component, HWND window);
  // Enables or disables combos 5416 to 5419.
  static void EnableControls(HWND window, bool enable);
};
