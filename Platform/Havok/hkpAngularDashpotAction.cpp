/*
 * Each step measures how far B is turned from its target, A's rotation times m_rotation, then
 * applies an angular impulse to B and the opposite one to A. The impulse adds a spring part from
 * the turn to a damping part from the difference in spin, scaled by the step time.
 */
#include "Platform/Havok/hkpAngularDashpotAction.h"

#include <btBulletDynamicsCommon.h>

#include "Platform/Havok/hkpRigidBody.h"

hkpAngularDashpotAction::hkpAngularDashpotAction(hkpEntity* entityA, hkpEntity* entityB, uintptr_t userData)
    : hkpBinaryAction(entityA, entityB) {
  m_userData = userData;
}

namespace {
// The body's Bullet body when it is in a world; valid says whether it may take part.
btRigidBody* hkpAngularDashpotBody(hkpEntity* entity, bool& valid) {
  auto* body = dynamic_cast<hkpRigidBody*>(entity);
  // A null entity is valid and stands for the fixed world, while one that is no rigid body or is
  // outside a world stops the whole action.
  valid = entity == nullptr || (body != nullptr && body->getWorld() != nullptr);
  return valid && body != nullptr ? body->GetBulletBody() : nullptr;
}
}  // namespace

void hkpAngularDashpotAction::applyAction(float seconds) {
  bool validA = false, validB = false;
  btRigidBody* a = hkpAngularDashpotBody(m_entityA, validA);
  btRigidBody* b = hkpAngularDashpotBody(m_entityB, validB);
  if (!validA || !validB || (a == nullptr && b == nullptr)) return;
  const btQuaternion rotationA = a != nullptr ? a->getOrientation() : btQuaternion::getIdentity();
  const btQuaternion rotationB = b != nullptr ? b->getOrientation() : btQuaternion::getIdentity();
  const btQuaternion target = rotationA * btQuaternion(m_rotation.x, m_rotation.y, m_rotation.z, m_rotation.w);
  // The turn that carries B onto its target, as an axis times an angle.
  btQuaternion error = target * rotationB.inverse();
  // q and -q are the same rotation; a non-negative w picks the shorter turn, so 270 degrees
  // becomes 90 the other way.
  if (error.getW() < 0) error = -error;
  btVector3 turn(error.getX(), error.getY(), error.getZ());
  const btScalar sine = turn.length();
  // The vector part has length sin(angle / 2): for 90 degrees, sine and w are 0.707, the angle is
  // 1.571 and the factor 2.22. Near zero the division is skipped.
  if (sine > btScalar(1e-9)) turn *= (2 * btAtan2(sine, error.getW())) / sine;
  const btVector3 spinA = a != nullptr ? a->getAngularVelocity() : btVector3(0, 0, 0);
  const btVector3 spinB = b != nullptr ? b->getAngularVelocity() : btVector3(0, 0, 0);
  const btVector3 impulse = (turn * m_strength + (spinA - spinB) * m_damping) * btScalar(seconds);
  if (b != nullptr && b->getInvMass() != 0) {
    b->activate(true);
    b->applyTorqueImpulse(impulse);
  }
  if (a != nullptr && a->getInvMass() != 0) {
    a->activate(true);
    a->applyTorqueImpulse(-impulse);
  }
}
