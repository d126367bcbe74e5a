#pragma once
// hkpAabbPhantom: the physics kit's box phantom: an axis-aligned box in a
// world that takes no part in the simulation and answers which bodies'
// boxes overlap it (a broad-phase query). Counted. Units are the kit's.

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkpRigidBody.h"

class hkpAabbPhantom : public hkReferencedObject {
 public:
  hkpAabbPhantom(const hkAabb& aabb, uint32_t collisionFilterInfo) : m_aabb(aabb), m_collisionFilterInfo(collisionFilterInfo) {}
  const hkAabb& getAabb() const { return m_aabb; }
  void setAabb(const hkAabb& aabb) { m_aabb = aabb; }
  uint32_t getCollisionFilterInfo() const { return m_collisionFilterInfo; }
  void setCollisionFilterInfo(uint32_t info) { m_collisionFilterInfo = info; }
  // The rigid bodies of world whose boxes overlap the phantom's box and that
  // the world's collision filter lets the phantom's filter info meet, in the
  // world's order, into out (added after what it holds).
  void getOverlappingBodies(const hkpWorld& world, std::vector<const hkpRigidBody*>& out) const;

 private:
  hkAabb m_aabb;
  uint32_t m_collisionFilterInfo;
};
