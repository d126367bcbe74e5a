#pragma once
// The Default Objects window (resource 3337, modeless, one at a time, opened
// by main menu command 40695): list 1018 of the default object manager's
// uses with their forms, category filter 5108, the form of the selected use
// in 5107 (a choice takes effect after a check-out of the manager), close
// button 2. Listed in the open-windows view while open. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class DefaultObjectsWindow {
 public:
  static constexpr int kResource = 3337;
  static constexpr uint32_t kOpenCommand = 40695;
  static constexpr int kList = 1018;
  static constexpr int kObjectCombo = 5107;
  static constexpr int kCategoryCombo = 5108;

  // Opens the window; an open one comes to the front instead. The window, null when it cannot be made.
  static HWND Open(HWND owner);
  // The open window, null while closed.
  static HWND GetWindow();
  // Refills list with the rows of category (7: every row), sorted by the list's sort state.
  static void FillList(HWND list, uint32_t category);
  // The order of two rows under a sort state: ±1 by name, ±2 by the slots'
  // editor IDs (an empty slot first); negative reverses.
  static int CompareRows(uint32_t first, uint32_t second, int32_t state);

  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
