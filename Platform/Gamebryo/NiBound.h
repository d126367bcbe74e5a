#pragma once
// NiBound: a bounding sphere (centre and radius). A radius of 0 marks an
// empty bound that culling skips.

#include <cstddef>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiTransform.h"

class NiBound {
 public:
  constexpr NiBound() = default;
  NiBound(const NiPoint3& center, float radius) : m_kCenter(center), m_fRadius(radius) {}

  const NiPoint3& GetCenter() const { return m_kCenter; }
  float GetRadius() const { return m_fRadius; }
  void SetCenter(const NiPoint3& center) { m_kCenter = center; }
  void SetRadius(float radius) { m_fRadius = radius; }
  void SetCenterAndRadius(const NiPoint3& center, float radius) {
    m_kCenter = center;
    m_fRadius = radius;
  }
  // The smallest sphere around count points (a centre at their box middle); count 0 gives the empty bound.
  void ComputeFromData(size_t count, const NiPoint3* points);
  // Grows this bound to hold other too (an empty bound takes other as it is).
  void Merge(const NiBound& other);
  // This bound carried by transform.
  void Update(const NiBound& bound, const NiTransform& transform) {
    m_kCenter = transform * bound.m_kCenter;
    m_fRadius = bound.m_fRadius * transform.m_fScale;
  }
  bool operator==(const NiBound& b) const { return m_kCenter == b.m_kCenter && m_fRadius == b.m_fRadius; }
  bool operator!=(const NiBound& b) const { return !(*this == b); }

 private:
  NiPoint3 m_kCenter;
  float m_fRadius = 0.0f;
};
