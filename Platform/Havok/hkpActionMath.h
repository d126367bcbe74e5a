#pragma once
// A point of an action's body in the world, its velocity and the impulse
// put on it: shared by the two-body actions. A body the simulation does not
// move (or none) is a fixed point that takes no impulse. Bullet side only.

#include <btBulletDynamicsCommon.h>

#include "Platform/Havok/hkpAction.h"
#include "Platform/Havok/hkpRigidBody.h"

struct hkpActionPoint {
  // local: the point in the body's space (in the world's without a body).
  hkpActionPoint(hkpEntity* entity, const hkVector4& local) {
    const btVector3 point(local.x, local.y, local.z);
    auto* body = dynamic_cast<hkpRigidBody*>(entity);
    if (entity != nullptr && (body == nullptr || body->getWorld() == nullptr)) return;
    m_valid = true;
    if (body == nullptr) {
      m_world = point;
      return;
    }
    btRigidBody* bullet = body->GetBulletBody();
    m_world = bullet->getWorldTransform() * point;
    m_arm = m_world - bullet->getCenterOfMassPosition();
    m_moving = bullet->getInvMass() != 0 ? bullet : nullptr;
    m_velocity = bullet->getVelocityInLocalPoint(m_arm);
  }
  btVector3 Velocity() const { return m_velocity; }
  void Push(const btVector3& impulse) const {
    if (m_moving == nullptr) return;
    m_moving->activate(true);
    m_moving->applyImpulse(impulse, m_arm);
  }
  bool m_valid = false;
  btVector3 m_world{0, 0, 0};
  btVector3 m_arm{0, 0, 0};
  btVector3 m_velocity{0, 0, 0};
  btRigidBody* m_moving = nullptr;
};
