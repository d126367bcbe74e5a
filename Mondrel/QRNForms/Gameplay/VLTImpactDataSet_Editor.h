#pragma once
// The editor side of the impact data set's dialog (resource 3289): list 1018
// has one row per material type with the impact data it maps to; Insert (or
// the context menu's 249) maps the selected rows to impact data chosen in the
// form picker, Delete (251) removes their pairs, and button 3 fills every row
// from the first one. The dialog edits the working copy's pairs in place.
// Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTImpactDataSet;

class VLTImpactDataSetEditor {
 public:
  static constexpr int kResource = 3289;
  static constexpr int kMaterialList = 1018;
  static constexpr int kFillButton = 3;
  static constexpr int kListMenu = 270;
  static constexpr int kInsertCommand = 249;
  static constexpr int kDeleteCommand = 251;

  // Makes the impact data set's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTImpactDataSet* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(VLTImpactDataSet* form, HWND window);
};
