#pragma once
// ReferenceLocationPages: the "持续地点" page (template 3355, the location
// the reference persists in, combo 5312) and the "地点尺寸类型" page
// (template 3359, the location ref type, combo 5322) of the reference dialog. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferenceLocationPages {
 public:
  static constexpr int kLocationCombo = 5312, kRefTypeCombo = 5322;
  static void FillPersistLocation(QRNObjectREFR* reference, HWND window);
  static void FillLocationRefType(QRNObjectREFR* reference, HWND window);
  static bool HandleLocationRefType(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam,
                                    LPARAM lParam, INT_PTR* result);
  // Combo 5312 stores the location (none removes it); the "PersistAll
  // Location" makes the reference persistent, any other keeps persistence as it is.
  static bool HandlePersistLocation(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam,
                                    LPARAM lParam, INT_PTR* result);
};
