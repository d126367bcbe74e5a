#pragma once
// ReferenceLockPage: the "Lock" page of the reference dialog (template 257):
// locked (1009), leveled (1010), the six lock levels by their game settings
// with their maxima as item data (1025) and the key (1064). A lock taken
// from the teleport destination door disables the page. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferenceLockPage {
 public:
  static constexpr int kLockedBox = 1009, kLeveledBox = 1010, kLevelCombo = 1025, kKeyCombo = 1064;
  static void Fill(QRNObjectREFR* reference, HWND window);
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
