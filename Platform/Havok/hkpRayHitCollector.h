#pragma once
// hkpRayHitCollector: what a ray cast through hkpWorldRayCaster hands its
// hits to. The cast drops hits further along than the early-out fraction,
// which a collector lowers (to 0 to end the cast at once).

#include "Platform/Havok/hkpWorld.h"

class hkpRayHitCollector {
 public:
  virtual ~hkpRayHitCollector() = default;
  virtual void addRayHit(const hkpWorld::RayHit& hit) = 0;

  float m_earlyOutHitFraction = 1.0f;
};
