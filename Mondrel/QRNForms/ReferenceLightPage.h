#pragma once
// ReferenceLightPage: the fill of the "Light Data" page of the reference
// dialog (template 3392): field of view, fade, end distance cap (editable
// only for a base light with flag 0x400; a cap of 0 shows the radius with
// 5549 checked), shadow depth bias with its spin, and the light flag boxes. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferenceLightPage {
 public:
  static constexpr int kFOVEdit = 1032, kFadeEdit = 1117, kEndDistanceEdit = 1118, kSameAsRadiusBox = 5549,
                       kDepthBiasEdit = 1119, kDepthBiasSpin = 5567, kCastsShadowsBox = 1687,
                       kNoLandscapeBox = 1691, kNoWaterBox = 1692, kNeverFadesBox = 5590;
  static void Fill(QRNObjectREFR* reference, HWND window);
};
