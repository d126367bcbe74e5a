#pragma once
// hkpBroadPhase: the broad phase of one hkpWorld (owned by it), as far as
// box queries go: the room a cache needs and the filling of a cache with the
// objects whose boxes overlap a box (the kit's units). Calls take the
// world's lock.

#include <cstdint>

#include "Platform/Havok/hkpRigidBody.h"

class hkpBroadPhaseAabbCache;
class hkpWorld;

class hkpBroadPhase {
 public:
  explicit hkpBroadPhase(hkpWorld* world) : m_world(world) {}
  hkpBroadPhase(const hkpBroadPhase&) = delete;
  hkpBroadPhase& operator=(const hkpBroadPhase&) = delete;

  // The number of objects a cache must have room for (the world's objects now).
  int32_t getAabbCacheSize() const;
  // Empties the cache, then lists every object whose box overlaps box.
  void calcAabbCache(const hkAabb& box, hkpBroadPhaseAabbCache* cache) const;
  hkpWorld* getWorld() const { return m_world; }

 private:
  hkpWorld* m_world;
};
