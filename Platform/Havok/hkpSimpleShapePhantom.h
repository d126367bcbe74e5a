#pragma once
// hkpSimpleShapePhantom: the physics kit's phantom of one shape: a shape at
// a place in a world that takes no part in the simulation, used to ask the
// world what the shape would touch. Its linear cast sweeps the shape (which
// must be convex) from its place to another point and reports every contact
// met on the way; its penetrations are the bodies its shape overlaps where
// it stands. Units are the kit's (metres). Counted; changes on the thread
// that owns its world.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkpPropertyList.h"
#include "Platform/Havok/hkpRigidBody.h"

class hkpAllCdPointCollector;
class hkpPhantomCallbackShape;

class hkpSimpleShapePhantom : public hkReferencedObject {
 public:
  hkpSimpleShapePhantom(std::shared_ptr<hkpShape> shape, const hkTransform& transform, uint32_t collisionFilterInfo = 0);
  ~hkpSimpleShapePhantom() override;
  hkpSimpleShapePhantom(const hkpSimpleShapePhantom&) = delete;
  hkpSimpleShapePhantom& operator=(const hkpSimpleShapePhantom&) = delete;

  const hkpShape* getShape() const { return m_shape.get(); }
  const std::shared_ptr<hkpShape>& getSharedShape() const { return m_shape; }
  // Another shape (null is ignored); only outside a world. Whether it was taken.
  bool setShape(std::shared_ptr<hkpShape> shape) {
    if (shape == nullptr || m_world != nullptr) return false;
    m_shape = std::move(shape);
    return true;
  }
  uint32_t getCollisionFilterInfo() const { return m_collisionFilterInfo; }
  void setCollisionFilterInfo(uint32_t info) { m_collisionFilterInfo = info; }
  const hkTransform& getTransform() const { return m_transform; }
  void setPosition(const hkVector4& position) { m_transform.m_translation = position; }
  const hkQuaternion& getRotation() const { return m_rotation; }
  // Also turns the shape's transform (the quaternion is normalised).
  void setRotation(const hkQuaternion& rotation);
  // Rotation and translation at once (the rotation is taken as a proper one).
  void setTransform(const hkTransform& transform);
  // The world holding the phantom, or null (hkpWorld::addPhantom).
  hkpWorld* getWorld() const { return m_world; }
  // The phantom's kit properties.
  hkpPropertyList& getProperties() { return m_properties; }
  const hkpPropertyList& getProperties() const { return m_properties; }

  // Sweeps the shape from its place to `to` (world positions) through its
  // world's bodies into collector (each contact's distance the fraction of
  // the path); nothing without a world or with a shape that is not convex.
  void linearCast(const hkVector4& to, hkpAllCdPointCollector& collector) const;
  // The bodies of its world the shape penetrates where it stands, that the
  // world's filter lets the phantom's filter info meet (added to out);
  // nothing without a world.
  void getPenetrations(std::vector<const hkpEntity*>& out) const;
  // A ray between two world positions against the phantom's own shape where
  // it stands: true with the fraction of the way (0 to 1), the point and the
  // shape's normal there. A ray that starts inside a convex shape meets nothing.
  bool castRayAgainstShape(const hkVector4& from, const hkVector4& to, float& fraction, hkVector4& point,
                           hkVector4& normal) const;

 // The shape told of bodies entering and leaving (the caller's, it must
  // stay until replaced; null: none). Changing it tells nobody and forgets
  // the bodies overlapping so far.
  void setPhantomCallbackShape(hkpPhantomCallbackShape* shape) {
    m_callbackShape = shape;
    m_overlapping.clear();
  }
  hkpPhantomCallbackShape* getPhantomCallbackShape() const { return m_callbackShape; }
  // The bodies inside as the last compare found them (with a callback shape only).
  const std::vector<const hkpEntity*>& getOverlappingEntities() const { return m_overlapping; }

 private:
  friend class hkpWorld;
  // With a callback shape: compares the penetrations now with those before
  // and tells the shape of each change (left first, then entered).
  void updateOverlaps();
  // The entity leaves the overlaps (told) when it was among them.
  void entityRemoved(const hkpEntity* entity);
  // Every overlapping body leaves (told), as the phantom leaves its world.
  void leaveAll();
  hkpPhantomCallbackShape* m_callbackShape = nullptr;
  std::vector<const hkpEntity*> m_overlapping;
  std::shared_ptr<hkpShape> m_shape;
  hkTransform m_transform;
  hkQuaternion m_rotation;
  uint32_t m_collisionFilterInfo = 0;
  hkpWorld* m_world = nullptr;
  hkpPropertyList m_properties;
};
