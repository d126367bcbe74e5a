/*
 * Caches the bodies whose boxes overlap the box of the phantom's shape, and casts a ray against a
 * single body through Bullet. updateCache rebuilds the list in the world's entity order;
 * ensureDeterministicOrder sorts it by broad-phase id, so it has to run again after each update.
 * castRayAgainst works on the body it is given and does not consult the cache.
 */
#include "Platform/Havok/hkpCachingShapePhantom.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

namespace {

btVector3 CachingPhantomVector(const hkVector4& v) { return btVector3(v.x, v.y, v.z); }

bool CachingPhantomBoxesOverlap(const hkAabb& a, const hkAabb& b) {
  return !(a.m_max.x < b.m_min.x || a.m_min.x > b.m_max.x || a.m_max.y < b.m_min.y || a.m_min.y > b.m_max.y ||
           a.m_max.z < b.m_min.z || a.m_min.z > b.m_max.z);
}

int CachingPhantomId(const hkpRigidBody* body) {
  const btBroadphaseProxy* proxy = body->GetBulletBody()->getBroadphaseHandle();
  // Bodies with no proxy share -1; the stable sort keeps them in their earlier order.
  return proxy != nullptr ? proxy->m_uniqueId : -1;
}

}  // namespace

void hkpCachingShapePhantom::updateCache(const hkpWorld& world) {
  // Clearing comes before the shape check, so a phantom without a shape ends with an empty cache.
  m_cache.clear();
  if (m_shape == nullptr) return;
  hkAabb own;
  m_shape->getAabb(m_transform, 0.0f, own);
  for (const hkpEntity* entity : world.getEntities()) {
    const auto* body = dynamic_cast<const hkpRigidBody*>(entity);
    if (body == nullptr || body->getShape() == nullptr) continue;
    hkAabb box;
    body->getShape()->getAabb(body->getTransform(), 0.0f, box);
    if (CachingPhantomBoxesOverlap(own, box)) m_cache.push_back(body);
  }
}

void hkpCachingShapePhantom::ensureDeterministicOrder() {
  std::stable_sort(m_cache.begin(), m_cache.end(), [](const hkpRigidBody* a, const hkpRigidBody* b) {
    return CachingPhantomId(a) < CachingPhantomId(b);
  });
}

bool hkpCachingShapePhantom::castRayAgainst(const hkpRigidBody& body, const hkVector4& from, const hkVector4& to,
                                            float& fraction, hkVector4& normal, uint32_t& shapeKey) {
  btRigidBody* bullet = body.GetBulletBody();
  if (bullet == nullptr || bullet->getCollisionShape() == nullptr) return false;
  const btVector3 start = CachingPhantomVector(from);
  const btVector3 end = CachingPhantomVector(to);
  btCollisionWorld::ClosestRayResultCallback result(start, end);
  btTransform rayFrom, rayTo;
  // rayTestSingle takes transforms, so the two ends become pure translations.
  rayFrom.setIdentity();
  rayFrom.setOrigin(start);
  rayTo.setIdentity();
  rayTo.setOrigin(end);
  btCollisionWorld::rayTestSingle(rayFrom, rayTo, bullet, bullet->getCollisionShape(), bullet->getWorldTransform(),
                                  result);
  // On a miss the output arguments keep the caller's values.
  if (!result.hasHit()) return false;
  // The fraction runs from 0 at the start to 1 at the end: a ray from z = 10 to z = 0 that meets a
  // surface at z = 4 gives 0.6.
  fraction = float(result.m_closestHitFraction);
  normal = {float(result.m_hitNormalWorld.x()), float(result.m_hitNormalWorld.y()),
            float(result.m_hitNormalWorld.z()), 0.0f};
  // ClosestRayResultCallback does not keep which triangle or child was hit, so there is no index
  // to look a key up by.
  shapeKey = 0xFFFFFFFFu;
  return true;
}
