#pragma once
// NiTransform: rotation, translation and uniform scale; applied to a point as
// rotate * (scale * p) + translate.

#include "Platform/Gamebryo/NiMatrix3.h"

class NiTransform {
 public:
  NiMatrix3 m_Rotate;
  NiPoint3 m_Translate;
  float m_fScale = 1.0f;

  void MakeIdentity() { *this = NiTransform(); }
  // The composition this * child (child expressed in this transform's space).
  NiTransform operator*(const NiTransform& child) const {
    NiTransform result;
    result.m_fScale = m_fScale * child.m_fScale;
    result.m_Rotate = m_Rotate * child.m_Rotate;
    result.m_Translate = m_Translate + (m_Rotate * child.m_Translate) * m_fScale;
    return result;
  }
  NiPoint3 operator*(const NiPoint3& p) const { return m_Translate + (m_Rotate * p) * m_fScale; }
  bool operator==(const NiTransform& t) const {
    return m_Rotate == t.m_Rotate && m_Translate == t.m_Translate && m_fScale == t.m_fScale;
  }
  bool operator!=(const NiTransform& t) const { return !(*this == t); }
};
