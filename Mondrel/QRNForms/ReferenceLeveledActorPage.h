#pragma once
// ReferenceLeveledActorPage: the "Leveled Actor" page of the reference
// dialog (template 3259): the level modifier combo 2394 ("Easy" to "None",
// item data 0 to 4), stored in the working copy as soon as it changes. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferenceLeveledActorPage {
 public:
  static constexpr int kModifierCombo = 2394;

  static void Fill(QRNObjectREFR* reference, HWND window);
  // Only the combo's CBN_SELCHANGE.
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void Read(QRNObjectREFR* reference, HWND window);
};
