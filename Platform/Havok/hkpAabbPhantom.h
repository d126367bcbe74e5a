#pragma once
// hkpAabbPhantom: the physics kit's box phantom: an axis-aligned box in a
// world that takes no part in the simulation and answers which bodies'
// boxes overlap it (a broad-phase query). Counted. Units are the kit's.
// Added to a world (hkpWorld::addPhantom), it keeps the list of bodies
// overlapping it: after every step of the world the bodies whose boxes meet
// it now are compared with the list; addOverlappingCollidable runs for each
// that came in and removeOverlappingCollidable for each that went (also as
// a body leaves the world or the phantom does), while the body exists. A
// body's collidable is its entity. Under the world's lock, on the thread
// that steps it.

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkpRigidBody.h"

class hkpAabbPhantom : public hkReferencedObject {
 public:
  hkpAabbPhantom(const hkAabb& aabb, uint32_t collisionFilterInfo) : m_aabb(aabb), m_collisionFilterInfo(collisionFilterInfo) {}
  ~hkpAabbPhantom() override;
  hkpAabbPhantom(const hkpAabbPhantom&) = delete;
  hkpAabbPhantom& operator=(const hkpAabbPhantom&) = delete;
  const hkAabb& getAabb() const { return m_aabb; }
  void setAabb(const hkAabb& aabb) { m_aabb = aabb; }
  uint32_t getCollisionFilterInfo() const { return m_collisionFilterInfo; }
  void setCollisionFilterInfo(uint32_t info) { m_collisionFilterInfo = info; }
  // The rigid bodies of world whose boxes overlap the phantom's box and that
  // the world's collision filter lets the phantom's filter info meet, in the
  // world's order, into out (added after what it holds).
  void getOverlappingBodies(const hkpWorld& world, std::vector<const hkpRigidBody*>& out) const;

  // The world the phantom is in (hkpWorld::addPhantom), or null.
  hkpWorld* getWorld() const { return m_world; }
  // The bodies overlapping, as the list stands.
  const std::vector<const hkpEntity*>& getOverlappingCollidables() const { return m_overlapping; }
  bool isOverlappingCollidableAdded(const hkpEntity* collidable) const;
  // Puts the collidable into the list (nothing when it is there); derived
  // phantoms hear of it after it was added.
  virtual void addOverlappingCollidable(const hkpEntity* collidable);
  // Takes it out of the list; derived phantoms hear of it after it was
  // removed. Nothing when it is not there.
  virtual void removeOverlappingCollidable(const hkpEntity* collidable);

 private:
  friend class hkpWorld;
  // Compares the overlaps now with the list and adds and removes the changes.
  void updateOverlaps();
  hkpWorld* m_world = nullptr;
  std::vector<const hkpEntity*> m_overlapping;
  hkAabb m_aabb;
  uint32_t m_collisionFilterInfo;
};
