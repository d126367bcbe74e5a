#pragma once
// The editor side of the static collection's dialog (resource 3346): the
// statics of the collection in combo 5259 and the selected static's
// placements in list 1018 (position, rotation, scale); the placements are
// shown, not edited. The form part fills the rest. Installed at start-up.
// UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTStaticCollection;

class VLTStaticCollectionEditor {
 public:
  static constexpr int kResource = 3346;
  static constexpr int kPlacementList = 1018;
  static constexpr int kStaticCombo = 5259;
  static constexpr int kRecreateButton = 3;
  static constexpr int kRecreateLODButton = 4;

  // Makes the collection's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTStaticCollection* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(VLTStaticCollection* form, HWND window);
};
