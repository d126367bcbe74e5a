#pragma once
// hkbBlendingTransitionEffect: blends from one state's pose to the next over
// its duration (a transition of a state machine plays it).

#include "Platform/Havok/hkbGenerator.h"

class hkbBlendingTransitionEffect : public hkbGenerator {
 public:
  enum BlendCurve : int8_t { BLEND_CURVE_SMOOTH = 0, BLEND_CURVE_LINEAR, BLEND_CURVE_LINEAR_TO_SMOOTH,
                             BLEND_CURVE_SMOOTH_TO_LINEAR };

  void Read(hkxMemberReader& reader) override;

  float m_duration = 0;
  float m_toGeneratorStartTimeFraction = 0;
  uint16_t m_flags = 0;
  int8_t m_endMode = 0;
  int8_t m_blendCurve = BLEND_CURVE_SMOOTH;
};
