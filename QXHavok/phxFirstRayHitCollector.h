#pragma once
// phxFirstRayHitCollector: the closest-hit collector that ends the cast at
// the first hit it is given (early-out fraction 0), for casts that only ask
// whether anything is hit.

#include "Platform/Havok/hkpClosestRayHitCollector.h"

class phxFirstRayHitCollector : public hkpClosestRayHitCollector {
 public:
  void addRayHit(const hkpWorld::RayHit& hit) override {
    hkpClosestRayHitCollector::addRayHit(hit);
    m_earlyOutHitFraction = 0.0f;
  }
};
