#pragma once
// VLTAttackDataFormDialog: the editor side of the attack data component of
// races and NPCs: the race combo (5425) and the map's attack data page
// (AttackDataPage, reached through the map). Installed into the component at start-up. UI
// thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTAttackDataForm;

class VLTAttackDataFormDialog {
 public:
  // Makes the attack data component's dialog slots use this code. Called once at start-up.
  static void Install();

  // The race combo 5425 copies the chosen race's attack data (the empty entry
  // releases the map); then every message goes to the map's page.
  static bool HandleMessage(VLTAttackDataForm* component, HWND window, uint32_t message, WPARAM wParam,
                            LPARAM lParam, INT_PTR* result);
  // EnsureMap, then the map's page.
  static void Load(VLTAttackDataForm* component, HWND window);
  // The map's page into the selected entry (nothing without a map).
  static void Get(VLTAttackDataForm* component, HWND window);
};
