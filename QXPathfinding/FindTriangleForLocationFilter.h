#pragma once
// Height filters of the triangle searches: whether a location counts as on a
// triangle, given the point of the triangle's plane under it. Any thread.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"

class QXNavmesh;

class FindTriangleForLocationFilter {
 public:
  virtual ~FindTriangleForLocationFilter() = default;
  // surface: the triangle's plane at the location's x and y.
  virtual bool Check(const NiPoint3& location, const QXNavmesh& navmesh, uint16_t triangle,
                     const NiPoint3& surface) const = 0;
};

// Accepts a location at most heightLimit above the surface or depthLimit below it (units).
class FindTriangleForLocationFilterCheckDeltaZ : public FindTriangleForLocationFilter {
 public:
  FindTriangleForLocationFilterCheckDeltaZ(float heightLimit, float depthLimit)
      : m_heightLimit(heightLimit), m_depthLimit(depthLimit) {}
  bool Check(const NiPoint3& location, const QXNavmesh&, uint16_t, const NiPoint3& surface) const override {
    const float d = location.z - surface.z;
    if (d >= 0.0f) return d <= m_heightLimit;
    return -d <= m_depthLimit;
  }

  float m_heightLimit;
  float m_depthLimit;
};

// Over water triangles (flag 0x200) a location above the surface counts only
// up to the reference ground height, and one below it down to 64 units;
// elsewhere the height and depth limits as above (180 and 64).
class FindTriangleForLocationFilterGroundHeight : public FindTriangleForLocationFilterCheckDeltaZ {
 public:
  explicit FindTriangleForLocationFilterGroundHeight(float groundHeight)
      : FindTriangleForLocationFilterCheckDeltaZ(180.0f, 64.0f), m_groundHeight(groundHeight) {}
  bool Check(const NiPoint3& location, const QXNavmesh& navmesh, uint16_t triangle,
             const NiPoint3& surface) const override;

  float m_groundHeight;
};
