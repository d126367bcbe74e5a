#pragma once
// The physics and animation kit's transform: translation, rotation
// quaternion (x, y, z, w) and a scale vector.

#include "Platform/Havok/hkpWorld.h"

struct hkQuaternion {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

struct hkQsTransform {
  hkVector4 m_translation;
  hkQuaternion m_rotation;
  hkVector4 m_scale = {1.0f, 1.0f, 1.0f, 0.0f};
};
