#pragma once
// hkpWorldRayCaster: casts one ray into a world through its broad phase,
// against the objects of a broad-phase cache only (every object without
// one), asking the collision filter with the ray's filter info and handing
// each hit to the collector, which may end the cast early. Any thread; the
// world's lock is taken for the cast.

#include <cstdint>

#include "Platform/Havok/hkpWorld.h"

class hkpBroadPhase;
class hkpBroadPhaseAabbCache;
class hkpCollisionFilter;
class hkpRayHitCollector;

struct hkpWorldRayCastInput {
  hkVector4 m_from;
  hkVector4 m_to;
  uint32_t m_filterInfo = 0;
  // Whether the parts of shape collections are asked of the filter too.
  bool m_enableShapeCollectionFilter = false;
};

class hkpWorldRayCaster {
 public:
  void castRay(const hkpBroadPhase& broadPhase, const hkpWorldRayCastInput& input, const hkpCollisionFilter* filter,
               const hkpBroadPhaseAabbCache* cache, hkpRayHitCollector& collector) const;
};
