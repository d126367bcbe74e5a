/*
 * Pulls two anchor points together with equal and opposite impulses, a spring term on their
 * separation plus a damping term on their relative velocity, scaled by the step.
 */
#include "Platform/Havok/hkpDashpotAction.h"

#include "Platform/Havok/hkpActionMath.h"

hkpDashpotAction::hkpDashpotAction(hkpEntity* entityA, hkpEntity* entityB, uintptr_t userData)
    : hkpBinaryAction(entityA, entityB) {
  m_userData = userData;
}

void hkpDashpotAction::applyAction(float seconds) {
  const hkpActionPoint a(m_entityA, m_point[0]);
  const hkpActionPoint b(m_entityB, m_point[1]);
  if (!a.m_valid || !b.m_valid) return;
  // At rest, 2 apart along x, with strength 0.1 and 0.5 seconds, A gets +0.1 along x and B gets
  // -0.1.
  const btVector3 impulse =
      ((b.m_world - a.m_world) * m_strength + (b.Velocity() - a.Velocity()) * m_damping) * btScalar(seconds);
  a.Push(impulse);
  b.Push(-impulse);
}
