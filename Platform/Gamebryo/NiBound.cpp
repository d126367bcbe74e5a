/*
 * Fits a sphere to a set of points and grows one sphere to enclose another, with radius 0 standing
 * for empty in both.
 */
#include "Platform/Gamebryo/NiBound.h"

#include <algorithm>
#include <cmath>

void NiBound::ComputeFromData(size_t count, const NiPoint3* points) {
  if (count == 0 || !points) {
    *this = NiBound();
    return;
  }
  NiPoint3 low = points[0];
  NiPoint3 high = points[0];
  for (size_t i = 1; i < count; ++i) {
    low = {std::min(low.x, points[i].x), std::min(low.y, points[i].y), std::min(low.z, points[i].z)};
    high = {std::max(high.x, points[i].x), std::max(high.y, points[i].y), std::max(high.z, points[i].z)};
  }
  NiPoint3 center = (low + high) * 0.5f;
  float radiusSquared = 0.0f;
  // Compares squared lengths, so that one square root at the end is enough.
  for (size_t i = 0; i < count; ++i) radiusSquared = std::max(radiusSquared, (points[i] - center).SqrLength());
  m_kCenter = center;
  m_fRadius = std::sqrt(radiusSquared);
}

void NiBound::Merge(const NiBound& other) {
  if (other.m_fRadius == 0.0f) return;
  if (m_fRadius == 0.0f) {
    *this = other;
    return;
  }
  NiPoint3 offset = other.m_kCenter - m_kCenter;
  float distance = offset.Length();
  // Equal centres always return here or at the next test, so the division by distance below never
  // meets 0.
  if (distance + other.m_fRadius <= m_fRadius) return;
  if (distance + m_fRadius <= other.m_fRadius) {
    *this = other;
    return;
  }
  // Radii 1 and 1 at distance 4 give radius 3, and the centre moves (3 - 1) / 4 = half the offset.
  float radius = (distance + m_fRadius + other.m_fRadius) * 0.5f;
  m_kCenter = m_kCenter + offset * ((radius - m_fRadius) / distance);
  m_fRadius = radius;
}
