/*
 * Turns a spring into a pair of equal and opposite impulses on its two attachment points, worked
 * out anew from their places and velocities at each call.
 */
#include "Platform/Havok/hkpSpringAction.h"

#include <btBulletDynamicsCommon.h>

#include "Platform/Havok/hkpActionMath.h"

hkpSpringAction::hkpSpringAction(hkpEntity* entityA, hkpEntity* entityB, uintptr_t userData)
    : hkpBinaryAction(entityA, entityB) {
  m_userData = userData;
}

void hkpSpringAction::setPositionsInBodySpace(const hkVector4& pivotA, const hkVector4& pivotB) {
  m_positionAinA = pivotA;
  m_positionBinB = pivotB;
}

void hkpSpringAction::applyAction(float seconds) {
  const hkpActionPoint a(m_entityA, m_positionAinA);
  const hkpActionPoint b(m_entityB, m_positionBinB);
  if (!a.m_valid || !b.m_valid) return;
  const btVector3 gap = b.m_world - a.m_world;
  const btScalar length = gap.length();
  // Points that coincide give no direction to divide out.
  if (length <= btScalar(1e-6)) return;
  if (length < m_restLength && !m_onCompression) return;
  if (length > m_restLength && !m_onExtension) return;
  const btVector3 direction = gap / length;
  const btScalar closing = (b.Velocity() - a.Velocity()).dot(direction);
  // Positive pulls the points together.
  const btScalar force = m_strength * (length - m_restLength) + m_damping * closing;
  const btVector3 impulse = direction * (force * seconds);
  a.Push(impulse);
  b.Push(-impulse);
}
