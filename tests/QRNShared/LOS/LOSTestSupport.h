#pragma once
// The line-of-sight tests' bodies: fixed boxes of a physics world, sized and
// placed in game units, on the static layer.

#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"

namespace LOSTest {

// A fixed box of half sizes (game units) centred at the point.
inline NiPointer<phxRigidBody> FixedBox(const phxWorld& world, const NiPoint3& centre, const NiPoint3& half) {
  const float k = PhysicsGlue::kMetresPerGameUnit;
  NiPointer<phxBoxShape> shape = new phxBoxShape({half.x * k, half.y * k, half.z * k, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = hkpMotionType::MOTION_FIXED;
  info.m_position = world.ToWorldPosition(centre);
  info.m_collisionFilterInfo = 1;
  return new phxRigidBody(info);
}

}  // namespace LOSTest
