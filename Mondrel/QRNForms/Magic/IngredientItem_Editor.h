#pragma once
// The editor side of the ingredient dialog (resource 3247): over the shared
// effect list (at most four effects), the auto-calculate box 1215, cost 1084
// and the food box 1684; the remaining controls belong to the form and its
// components. Installed at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class IngredientItem;

class IngredientItemEditor {
 public:
  static constexpr int kResource = 3247;

  // Makes the ingredient's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(IngredientItem* form, HWND window);
  static void GetFormDialog(IngredientItem* form, HWND window);
  static bool HandleMessage(IngredientItem* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
