#pragma once
// hkpAllRayHitCollector: every hit of one ray cast (hkpWorld::castRay), in
// order along the ray. A body may be met more than once (a mesh's faces).

#include <vector>

#include "Platform/Havok/hkpWorld.h"

class hkpAllRayHitCollector {
 public:
  void reset() { m_hits.clear(); }
  const std::vector<hkpWorld::RayHit>& getHits() const { return m_hits; }
  void addHit(const hkpWorld::RayHit& hit) { m_hits.push_back(hit); }

 private:
  std::vector<hkpWorld::RayHit> m_hits;
};
