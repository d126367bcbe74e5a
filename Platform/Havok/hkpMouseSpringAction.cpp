/*
 * Damps the body's velocities, then turns the gap between the held point and the target into one
 * capped impulse per step.
 */
#include "Platform/Havok/hkpMouseSpringAction.h"

#include <btBulletDynamicsCommon.h>

#include "Platform/Havok/hkpRigidBody.h"

hkpMouseSpringAction::hkpMouseSpringAction(const hkpMouseSpringActionCinfo& info)
    : hkpUnaryAction(info.m_body), m_info(info) {
  // The base action is the one holder of the body; getCinfo fills this field in again from there.
  m_info.m_body = nullptr;
}

hkpMouseSpringActionCinfo hkpMouseSpringAction::getCinfo() const {
  hkpMouseSpringActionCinfo info = m_info;
  info.m_body = getRigidBody();
  return info;
}

void hkpMouseSpringAction::applyAction(float seconds) {
  hkpRigidBody* rigid = getRigidBody();
  if (rigid == nullptr || seconds <= 0.0f) return;
  btRigidBody* body = rigid->GetBulletBody();
  // Bullet gives immovable bodies an inverse mass of 0, and the mass below is found by dividing by
  // it.
  if (body->getInvMass() == 0) return;
  const btTransform& transform = body->getWorldTransform();
  const btVector3 local(m_info.m_positionInRbLocal.x, m_info.m_positionInRbLocal.y, m_info.m_positionInRbLocal.z);
  const btVector3 point = transform * local;
  const btVector3 mouse(m_info.m_mousePositionInWorld.x, m_info.m_mousePositionInWorld.y,
                        m_info.m_mousePositionInWorld.z);
  const btVector3 arm = point - body->getCenterOfMassPosition();
  body->setLinearVelocity(body->getLinearVelocity() * m_info.m_objectDamping);
  body->setAngularVelocity(body->getAngularVelocity() * m_info.m_objectDamping);
  // Read after the damping, so the spring cancels only velocity that is left.
  const btVector3 pointVelocity = body->getVelocityInLocalPoint(arm);
  // The velocity change the point needs: close a share of the gap this step
  // and cancel a share of the velocity it has.
  btVector3 change = (mouse - point) * (m_info.m_springElasticity / seconds) - pointVelocity * m_info.m_springDamping;
  const btScalar mass = btScalar(1) / body->getInvMass();
  btVector3 impulse = change * mass;
  // Force times time: 250 on a mass of 2 over 0.02 s allows an impulse of 10, a velocity change of
  // 5.
  const btScalar limit = m_info.m_maxRelativeForce * mass * seconds;
  if (impulse.length() > limit) impulse *= limit / impulse.length();
  body->activate(true);
  body->applyImpulse(impulse, arm);
}
