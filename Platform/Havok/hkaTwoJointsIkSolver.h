#pragma once
// hkaTwoJointsIkSolver: bends a two-bone chain (an arm or a leg) so that its
// end bone reaches a model-space target: the second joint turns about its
// hinge to get the right reach, the first joint then points the chain at the
// target. Each joint's gain (0..1) weighs its turn.

#include <cstdint>

#include "Platform/Havok/hkaPose.h"

class hkaTwoJointsIkSolver {
 public:
  struct Setup {
    int16_t m_firstJointIdx = -1;
    int16_t m_secondJointIdx = -1;
    int16_t m_endBoneIdx = -1;
    hkVector4 m_hingeAxisLS{0.0f, 0.0f, 1.0f, 0.0f};  // in the second joint's space
    hkVector4 m_endTargetMS;
    float m_firstJointIkGain = 1.0f;
    float m_secondJointIkGain = 1.0f;
  };
  // False (and the pose untouched) when a bone is outside the pose's skeleton.
  static bool solve(const Setup& setup, hkaPose& pose);
};
