#pragma once
// QRNRegionPoint: a corner of a region area in world units, with the point
// helpers the area tests use.

#include <cmath>

struct QRNRegionPoint {
  float x = 0.0f;
  float y = 0.0f;
};

// Equal within 0.001 on both axes.
inline bool PointsEqual(const QRNRegionPoint& a, const QRNRegionPoint& b) {
  return std::fabs(a.x - b.x) < 0.001f && std::fabs(a.y - b.y) < 0.001f;
}

// -1 when either point is null.
inline float DistanceSquared(const QRNRegionPoint* a, const QRNRegionPoint* b) {
  if (a == nullptr || b == nullptr) return -1.0f;
  const float dx = a->x - b->x;
  const float dy = a->y - b->y;
  return dx * dx + dy * dy;
}

inline float Distance(const QRNRegionPoint* a, const QRNRegionPoint* b) {
  const float squared = DistanceSquared(a, b);
  return squared < 0.0f ? -1.0f : std::sqrt(squared);
}
