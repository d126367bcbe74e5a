#pragma once
// hkbBlendingTransitionEffect: blends from one state's pose to the next over
// its duration (a transition of a state machine plays it).

#include "Platform/Havok/hkbGenerator.h"

class hkbBlendingTransitionEffect : public hkbGenerator {
 public:
  enum BlendCurve : int8_t { BLEND_CURVE_SMOOTH = 0, BLEND_CURVE_LINEAR, BLEND_CURVE_LINEAR_TO_SMOOTH,
                             BLEND_CURVE_SMOOTH_TO_LINEAR };
  // The blended-from and blended-to poses are kept in step.
  static constexpr uint16_t FLAG_SYNC = 0x2;

  void Read(hkxMemberReader& reader) override;

  // Run by a node that blends itself (not by state machines, which blend by
  // their own transition state): advances the blend by timestep (the
  // generators are stepped by their owner), answers whether it is done, and
  // generates from-pose blended towards the to-pose along the curve.
  void UpdateTransition(float timestep);
  bool IsTransitionDone() const { return !(m_timeRemaining > 0.0f); }
  void Generate(hkbContext& context, hkbGeneratorOutput& output) override;
  // The weight of the to-pose for t in [0, 1] along curve.
  static float ApplyBlendCurve(int8_t curve, float t);

  hkbGenerator* m_fromGenerator = nullptr;  // not owned
  hkbGenerator* m_toGenerator = nullptr;    // not owned
  float m_timeInTransition = 0;
  float m_timeRemaining = 0;

  float m_duration = 0;
  float m_toGeneratorStartTimeFraction = 0;
  uint16_t m_flags = 0;
  int8_t m_endMode = 0;
  int8_t m_blendCurve = BLEND_CURVE_SMOOTH;
};
