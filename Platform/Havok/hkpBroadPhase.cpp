/*
 * Forwards cache sizing and filling to the world it was built with; a null cache is left alone.
 */
#include "Platform/Havok/hkpBroadPhase.h"

#include "Platform/Havok/hkpBroadPhaseAabbCache.h"
#include "Platform/Havok/hkpWorld.h"

int32_t hkpBroadPhase::getAabbCacheSize() const { return m_world->getBroadPhaseObjectCount(); }

void hkpBroadPhase::calcAabbCache(const hkAabb& box, hkpBroadPhaseAabbCache* cache) const {
  if (cache != nullptr) m_world->fillAabbCache(box, *cache);
}
