/*
 * Drives a body's spin about one body-fixed axis towards a target rate by rewriting its angular
 * velocity, leaving the spin across that axis alone.
 */
#include "Platform/Havok/hkpMotorAction.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

hkpMotorAction::hkpMotorAction(hkpEntity* body, const hkVector4& axis, float spinRate, float gain)
    : hkpUnaryAction(body), m_axis(axis), m_spinRate(spinRate), m_gain(gain) {
  const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  // A zero axis stays zero, and applyAction then does nothing.
  if (length > 0.0f) m_axis = {axis.x / length, axis.y / length, axis.z / length, 0.0f};
}

namespace {
btVector3 hkpMotorWorldAxis(const btRigidBody& body, const hkVector4& axis) {
  return body.getWorldTransform().getBasis() * btVector3(axis.x, axis.y, axis.z);
}
}  // namespace

float hkpMotorAction::getCurrentSpin() const {
  btRigidBody* body = hkpActionMovingBody(m_entity);
  return body != nullptr ? float(body->getAngularVelocity().dot(hkpMotorWorldAxis(*body, m_axis))) : 0.0f;
}

void hkpMotorAction::applyAction(float seconds) {
  btRigidBody* body = hkpActionMovingBody(m_entity);
  if (!m_active || body == nullptr) return;
  const btVector3 axis = hkpMotorWorldAxis(*body, m_axis);
  if (axis.length2() == 0) return;
  const btScalar current = body->getAngularVelocity().dot(axis);
  // The clamp keeps a long step from overshooting. Gain 5 over 0.1 s closes half the gap, so a
  // spin of 2 aimed at 10 becomes 6; gain 20 closes it whole.
  const btScalar share = std::clamp(btScalar(m_gain * seconds), btScalar(0), btScalar(1));
  body->activate(true);
  body->setAngularVelocity(body->getAngularVelocity() + axis * ((m_spinRate - current) * share));
}
