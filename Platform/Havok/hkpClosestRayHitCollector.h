#pragma once
// hkpClosestRayHitCollector: the nearest hit of one ray cast
// (hkpWorld::castRay); hits further along than the one held are dropped.

#include "Platform/Havok/hkpRayHitCollector.h"
#include "Platform/Havok/hkpWorld.h"

class hkpClosestRayHitCollector : public hkpRayHitCollector {
 public:
  void reset() { m_hasHit = false, m_hit = {}, m_earlyOutHitFraction = 1.0f; }
  bool hasHit() const { return m_hasHit; }
  // The nearest hit so far; meaningful only while hasHit().
  const hkpWorld::RayHit& getHit() const { return m_hit; }
  void addHit(const hkpWorld::RayHit& hit) {
    if (m_hasHit && hit.m_fraction >= m_hit.m_fraction) return;
    m_hit = hit;
    m_hasHit = true;
  }
  // Keeps the nearest hit; later hits must come nearer than it.
  void addRayHit(const hkpWorld::RayHit& hit) override {
    addHit(hit);
    m_earlyOutHitFraction = m_hit.m_fraction;
  }

 private:
  bool m_hasHit = false;
  hkpWorld::RayHit m_hit;
};
