#pragma once
// phxBoxShape: a box collision shape of the physics kit, counted.

#include <memory>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/phxSerializable.h"

class phxBoxShape : public phxShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // Half extents and convex radius in the kit's units.
  phxBoxShape(const hkVector4& halfExtents, float radius);
  const std::shared_ptr<hkpBoxShape>& GetShape() const { return m_shape; }
  // A box of world-unit half extents, converted to the kit's units, with no convex radius.
  explicit phxBoxShape(const NiPoint3& worldHalfExtents);

 private:
  std::shared_ptr<hkpBoxShape> m_shape;
};
