#pragma once
// The editor side of the soul gem's dialog (resource 5506): the soul, the
// capacity, the linked soul gem and the NPC-souls box; the components fill
// the misc item's controls. Installed into the soul gem class at start-up.
// UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNSoulGem;

class QRNSoulGemEditor {
 public:
  static constexpr int kResource = 5506;
  static constexpr int kSoulCombo = 1197;
  static constexpr int kCapacityCombo = 1228;
  static constexpr int kLinkedCombo = 1229;
  static constexpr int kNPCSoulsCheck = 1684;

  // Makes the soul gem's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNSoulGem* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // The three lists filled and selected (the first item when a value is not
  // listed); while 1684 is ticked the capacity shows 5 and is disabled.
  static void SetFormDialog(QRNSoulGem* form, HWND window);
  // Soul, capacity (5 while the box is ticked) and linked soul gem from the
  // selections (0 or none without one), flag 0x20000 from 1684.
  static void GetFormDialog(QRNSoulGem* form, HWND window);
};
