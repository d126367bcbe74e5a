#pragma once
// ReferenceEmittancePage: the "Emittance" page of the reference dialog
// (template 3287): the light (2547) or the region (2548) whose light the
// reference emits; choosing in one list clears and disables the other. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferenceEmittancePage {
 public:
  static constexpr int kLightCombo = 2547, kRegionCombo = 2548;
  static void Fill(QRNObjectREFR* reference, HWND window);
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
