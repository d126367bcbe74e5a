#pragma once
// The editor side of the recipe dialog (resource 3328): the created object
// (any inventory item), the bench keyword, the created count (0-65535), the
// container component's list of required items and the conditions panel
// (built at placeholder 5452 over the working copy's conditions, kept on OK
// with the rest of the form). Installed into the recipe class at start-up.
// UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTConstructibleObject;

class VLTConstructibleObjectEditor {
 public:
  static constexpr int kResource = 3328;
  static constexpr int kCreatedObjectCombo = 1229;
  static constexpr int kBenchKeywordCombo = 1230;
  static constexpr int kCreatedCountEdit = 5053;
  static constexpr int kConditionsPlaceholder = 5452;

  // Makes the recipe's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTConstructibleObject* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(VLTConstructibleObject* form, HWND window);
  static void GetFormDialog(VLTConstructibleObject* form, HWND window);
  static void CloseFormDialog(VLTConstructibleObject* form, HWND window);
};
