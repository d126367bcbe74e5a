#pragma once
// ReferenceLeveledItemPage: the "Leveled Item" page of the reference dialog
// (template 3391): the leveled item lists (combo 5471) filtered by the
// editor-ID pattern of edit 2557; choosing stores the leveled base. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferenceLeveledItemPage {
 public:
  static constexpr int kListCombo = 5471, kFilterEdit = 2557;
  static void Fill(QRNObjectREFR* reference, HWND window);
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
