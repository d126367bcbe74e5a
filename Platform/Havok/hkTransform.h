#pragma once
// The physics kit's rotation (three four-float columns) and transform
// (rotation and translation; no scale). Units are the kit's (metres).

#include "Platform/Havok/hkpWorld.h"

struct hkRotation {
  hkVector4 m_col0 = {1.0f, 0.0f, 0.0f, 0.0f};
  hkVector4 m_col1 = {0.0f, 1.0f, 0.0f, 0.0f};
  hkVector4 m_col2 = {0.0f, 0.0f, 1.0f, 0.0f};
};

struct hkTransform {
  hkRotation m_rotation;
  hkVector4 m_translation;
};
