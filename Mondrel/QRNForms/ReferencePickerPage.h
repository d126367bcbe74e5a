#pragma once
// ReferencePickerPage: the five pages of the reference dialog that point the
// reference at one other reference through a picker (template 3248):
// "Enable Parent" (9), "Teleport Ref" (10), "Attach Ref" (11), "MultiBound"
// (15) and "Spawn Container" (16). They differ by page id in the label, the
// picker's filter, the extra data edited and the controls kept. Runs on the
// dialog's working copy. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferencePickerPage {
 public:
  static constexpr int kPickButton = 2265, kCellCombo = 2266, kReferenceCombo = 2267, kLabel = 2268,
                       kViewButton = 2264, kOppositeBox = 4020, kPopInBox = 5273, kPopOutBox = 5274;
  // Form flag of a reference bound to a multibound reference by hand.
  static constexpr uint32_t kFormFlagMultiBoundRef = 0x80000000u;

  static void Fill(QRNObjectREFR* reference, HWND window, int page);
  // True when the page took the message (result 0 then).
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, int page, uint32_t message, WPARAM wParam,
                            LPARAM lParam, INT_PTR* result);
};
