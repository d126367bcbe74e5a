#pragma once
// hkaLookAtIkSolver: turns one bone so that its forward axis points from its
// eye position at a model-space target, no farther than a limit angle from a
// limit axis, weighed by a gain (0..1).

#include "Platform/Havok/hkQsTransform.h"

class hkaLookAtIkSolver {
 public:
  struct Setup {
    hkVector4 m_fwdLS{0.0f, 1.0f, 0.0f, 0.0f};
    hkVector4 m_eyePositionLS;
    hkVector4 m_limitAxisMS{0.0f, 1.0f, 0.0f, 0.0f};
    float m_limitAngle = 1.0472f;  // radians
  };
  // boneModelSpace is turned in place; false when the limit cut the turn.
  static bool solve(const Setup& setup, const hkVector4& targetMS, float gain, hkQsTransform& boneModelSpace);
};
