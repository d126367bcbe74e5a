#pragma once
// QXLookAtModifierBoneData: one bone of a look-at modifier's look chain or
// eye bones: the bone, its forward axis in its own space, how far it may
// turn, its gains and whether it turns; currentFwdAxisLS keeps the smoothed
// direction between frames.

#include <cstdint>

#include "Platform/Havok/hkpWorld.h"

struct QXLookAtModifierBoneData {
  int16_t m_index = -1;
  hkVector4 m_fwdAxisLS{0, 1, 0, 0};
  float m_limitAngleDegrees = 180;  // 0 to 180
  float m_onGain = 0.05f;
  float m_offGain = 0.05f;
  bool m_enabled = true;
  hkVector4 m_currentFwdAxisLS{0, 1, 0, 0};  // run-time

  void Reset() { m_currentFwdAxisLS = m_fwdAxisLS; }
};
