/*
 * Hands the cast to the world behind the broad phase; the caster keeps no state, so one instance
 * serves any broad phase.
 */
#include "Platform/Havok/hkpWorldRayCaster.h"

#include "Platform/Havok/hkpBroadPhase.h"

void hkpWorldRayCaster::castRay(const hkpBroadPhase& broadPhase, const hkpWorldRayCastInput& input,
                                const hkpCollisionFilter* filter, const hkpBroadPhaseAabbCache* cache,
                                hkpRayHitCollector& collector) const {
  broadPhase.getWorld()->castRayThroughCache(input, filter, cache, collector);
}
