#pragma once
// hkpAllRayHitCollector: every hit of one ray cast (hkpWorld::castRay), in
// order along the ray. A body may be met more than once (a mesh's faces).

#include <algorithm>
#include <vector>

#include "Platform/Havok/hkpRayHitCollector.h"
#include "Platform/Havok/hkpWorld.h"

class hkpAllRayHitCollector : public hkpRayHitCollector {
 public:
  void reset() { m_hits.clear(); }
  const std::vector<hkpWorld::RayHit>& getHits() const { return m_hits; }
  void addHit(const hkpWorld::RayHit& hit) { m_hits.push_back(hit); }
  // Hits arrive in the order found; sortByDistance puts them nearest first.
  void addRayHit(const hkpWorld::RayHit& hit) override { addHit(hit); }
  void sortByDistance();

 private:
  std::vector<hkpWorld::RayHit> m_hits;
};

inline void hkpAllRayHitCollector::sortByDistance() {
  std::stable_sort(m_hits.begin(), m_hits.end(),
                   [](const hkpWorld::RayHit& a, const hkpWorld::RayHit& b) { return a.m_fraction < b.m_fraction; });
}
