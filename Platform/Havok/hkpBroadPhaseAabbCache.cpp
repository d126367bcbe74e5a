/*
 * Maps a cached Bullet object back to its kit body through the user pointer, which has to be
 * stored as an hkpRigidBody*.
 */
#include "Platform/Havok/hkpBroadPhaseAabbCache.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

const hkpRigidBody* hkpBroadPhaseAabbCache::getBody(uint32_t i) const {
  if (i >= m_objects.size()) return nullptr;
  return static_cast<const hkpRigidBody*>(m_objects[i]->getUserPointer());
}
