#pragma once
// hkpCachingShapePhantom: the physics kit's shape phantom that keeps the
// list of bodies its shape's box overlaps (its cache, like a Bullet ghost
// object's pair list), refreshed by updateCache and kept sorted by the
// bodies' broad-phase ids so that walks over it are deterministic. It takes
// no part in the simulation. Counted. Units are the kit's.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkpRigidBody.h"

class hkpCachingShapePhantom : public hkReferencedObject {
 public:
  hkpCachingShapePhantom(std::shared_ptr<hkpShape> shape, const hkTransform& transform, uint32_t collisionFilterInfo)
      : m_shape(std::move(shape)), m_transform(transform), m_collisionFilterInfo(collisionFilterInfo) {}

  const hkpShape* getShape() const { return m_shape.get(); }
  const std::shared_ptr<hkpShape>& getSharedShape() const { return m_shape; }
  const hkTransform& getTransform() const { return m_transform; }
  void setTransform(const hkTransform& transform) { m_transform = transform; }
  uint32_t getCollisionFilterInfo() const { return m_collisionFilterInfo; }

  // Fills the cache with the rigid bodies of world whose boxes overlap the
  // shape's box where the phantom stands (nothing without a shape).
  void updateCache(const hkpWorld& world);
  // Puts the cache in broad-phase id order.
  void ensureDeterministicOrder();
  const std::vector<const hkpRigidBody*>& getCollisionDetails() const { return m_cache; }
  // Test hook: the cache as given (its order kept until ensureDeterministicOrder).
  void setCollisionDetails(std::vector<const hkpRigidBody*> cache) { m_cache = std::move(cache); }

  // A ray from `from` to `to` (world positions) against one cached body's
  // shape: true with the fraction and the normal (world) of the nearest hit.
  static bool castRayAgainst(const hkpRigidBody& body, const hkVector4& from, const hkVector4& to, float& fraction,
                             hkVector4& normal, uint32_t& shapeKey);

 private:
  std::shared_ptr<hkpShape> m_shape;
  hkTransform m_transform;
  uint32_t m_collisionFilterInfo;
  std::vector<const hkpRigidBody*> m_cache;
};
