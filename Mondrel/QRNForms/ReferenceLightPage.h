#pragma once
// ReferenceLightPage: the fill of the "Light Data" page of the reference
// dialog (template 3392): field of view, fade, end distance cap (editable
// only for a base light with flag 0x400; a cap of 0 shows the radius with
// 5549 checked), shadow depth bias with its trackbar, and the light flag boxes. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferenceLightPage {
 public:
  static constexpr int kFOVEdit = 1032, kFadeEdit = 1117, kEndDistanceEdit = 1118, kSameAsRadiusBox = 5549,
                       kDepthBiasEdit = 1119, kDepthBiasSpin = 5567, kCastsShadowsBox = 1687,
                       kNoLandscapeBox = 1691, kNoWaterBox = 1692, kNeverFadesBox = 5590;
  static constexpr int kFOVDefaultButton = 5472, kFadeDefaultButton = 5473, kDepthBiasDefaultButton = 5474;
  static void Fill(QRNObjectREFR* reference, HWND window);
  // The edits store on losing the focus; the trackbar writes the depth bias;
  // the default buttons and the boxes store at once. The flag boxes come
  // here from the main window, which leaves them to the page.
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
