#pragma once
// LandscapeBrushParameters: the landscape edit module's brush parameters
// that the land's brushes read on every call (QRNObjectLAND::BrushHeight and
// the others). The editor's landscape edit module owns their values and
// writes them here before a stroke; game data keeps only this record. UI
// thread only.

#include <cstdint>

#include "QRNShared/QRNForms/World/LandData.h"

class QRNLandTexture;

struct LandscapeBrushParameters {
  // Brush modes.
  static constexpr int32_t kModeRaiseLower = 0;
  static constexpr int32_t kModeFlatten = 1;
  static constexpr int32_t kModeVertexColour = 2;
  static constexpr int32_t kModeSmooth = 3;
  static constexpr int32_t kModeTargetHeight = 4;

  int32_t radius = 5;             // in vertices (128 world units each)
  int32_t falloffPercent = 50;    // the height brush's falloff exponent is falloff / 100 + 1
  int32_t textureStrength = 100;  // percent, when the texture brush is given none
  QRNLandTexture* currentTexture = nullptr;  // painted when none is given; null: the default land texture
  int32_t mode = kModeRaiseLower;
  LandColour colour{0.0f, 0.0f, 0.0f, 1.0f};  // the vertex colour brush's colour

  // The one record of the process.
  static LandscapeBrushParameters& Get();
};
