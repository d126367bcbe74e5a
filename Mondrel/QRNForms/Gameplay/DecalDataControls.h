#pragma once
// The decal data controls that the texture set's and the impact data's
// dialogs share: the size, depth, shininess and parallax edits, the parallax,
// alpha and sub-texture boxes and the colour control. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

struct DecalData;

class DecalDataControls {
 public:
  static constexpr int kMinWidthEdit = 2550;
  static constexpr int kMaxWidthEdit = 1029;
  static constexpr int kMinHeightEdit = 2551;
  static constexpr int kMaxHeightEdit = 1031;
  static constexpr int kDepthEdit = 1030;
  static constexpr int kShininessEdit = 1032;
  static constexpr int kParallaxScaleEdit = 1026;
  static constexpr int kParallaxPassesEdit = 1027;
  static constexpr int kParallaxBox = 1006;
  static constexpr int kAlphaBlendingBox = 2653;
  static constexpr int kAlphaTestingBox = 2654;
  static constexpr int kSubTexturesBox = 2658;

  // Shows decal; the controls are enabled only when enabled is set (the
  // parallax edits only with the parallax flag as well).
  static void Fill(HWND window, const DecalData& decal, bool enabled);
  // The controls into decal (the floats kept in their ranges).
  static void Read(HWND window, DecalData& decal);
  // A click on the parallax box enables the parallax edits when the
  // controls are enabled; colour control messages go to the control. True when taken.
  static bool HandleMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result,
                            bool enabled);
};
