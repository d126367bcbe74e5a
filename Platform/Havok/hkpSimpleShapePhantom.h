#pragma once
// hkpSimpleShapePhantom: the physics kit's phantom of one shape: a shape at
// a place in a world that takes no part in the simulation, used to ask the
// world what the shape would touch. Its linear cast sweeps the shape (which
// must be convex) from its place to another point and reports every contact
// met on the way. Units are the kit's (metres). Kept by the caller; changes
// on the thread that owns its world.

#include <memory>

#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkpRigidBody.h"

class hkpAllCdPointCollector;

class hkpSimpleShapePhantom {
 public:
  hkpSimpleShapePhantom(std::shared_ptr<hkpShape> shape, const hkTransform& transform);
  ~hkpSimpleShapePhantom();
  hkpSimpleShapePhantom(const hkpSimpleShapePhantom&) = delete;
  hkpSimpleShapePhantom& operator=(const hkpSimpleShapePhantom&) = delete;

  const hkpShape* getShape() const { return m_shape.get(); }
  const hkTransform& getTransform() const { return m_transform; }
  void setPosition(const hkVector4& position) { m_transform.m_translation = position; }
  const hkQuaternion& getRotation() const { return m_rotation; }
  // Also turns the shape's transform (the quaternion is normalised).
  void setRotation(const hkQuaternion& rotation);
  // Rotation and translation at once (the rotation is taken as a proper one).
  void setTransform(const hkTransform& transform);
  // The world holding the phantom, or null (hkpWorld::addPhantom).
  hkpWorld* getWorld() const { return m_world; }

  // Sweeps the shape from its place to `to` (world positions) through its
  // world's bodies into collector (each contact's distance the fraction of
  // the path); nothing without a world or with a shape that is not convex.
  void linearCast(const hkVector4& to, hkpAllCdPointCollector& collector) const;

 private:
  friend class hkpWorld;
  std::shared_ptr<hkpShape> m_shape;
  hkTransform m_transform;
  hkQuaternion m_rotation;
  hkpWorld* m_world = nullptr;
};
