#pragma once
// KeywordDialog: the editor side of the keyword dialogs' colour: the colour
// control at its default ids (first id 1109) on the dialog of a keyword-kind
// form (keywords and actions, resource 3353; location reference types,
// resource 3387). Installed into the
// keyword class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTKeyword;

class KeywordDialog {
 public:
  static constexpr int kKeywordResource = 3353;
  static constexpr int kLocationRefTypeResource = 3387;

  // Makes the keyword's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTKeyword* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(VLTKeyword* form, HWND window);
  static void GetFormDialog(VLTKeyword* form, HWND window);
};
