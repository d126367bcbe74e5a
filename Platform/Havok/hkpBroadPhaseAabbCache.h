#pragma once
// hkpBroadPhaseAabbCache: the collision objects of a world whose broad-phase
// boxes overlapped one box when hkpBroadPhase::calcAabbCache filled it. A ray
// cast given the cache (hkpWorldRayCaster) tests only these. Valid while the
// world keeps those bodies; read by any number of threads at once.

#include <cstdint>
#include <vector>

class btCollisionObject;
class hkpRigidBody;

class hkpBroadPhaseAabbCache {
 public:
  // Room for size objects (hkpBroadPhase::getAabbCacheSize).
  explicit hkpBroadPhaseAabbCache(int32_t size) { m_objects.reserve(size > 0 ? size_t(size) : 0); }
  uint32_t getNumObjects() const { return uint32_t(m_objects.size()); }
  const std::vector<btCollisionObject*>& getObjects() const { return m_objects; }
  // The kit body of object i (null for an object the kit did not make, or past the end).
  const hkpRigidBody* getBody(uint32_t i) const;

 private:
  friend class hkpWorld;
  std::vector<btCollisionObject*> m_objects;
};
