/*
 * Pushes one body with a stored force, turned into an impulse for each step's length.
 */
#include "QXHavok/hkLiquidAction.h"

#include "Platform/Havok/hkpRigidBody.h"

hkLiquidAction::hkLiquidAction(hkpEntity* body, uintptr_t userData) : hkpUnaryAction(body) { m_userData = userData; }

void hkLiquidAction::applyAction(float seconds) {
  hkpRigidBody* body = getRigidBody();
  if (body == nullptr) return;
  // Woken first, since the kit does not simulate a sleeping body. A force of 10 over 0.5 seconds
  // gives an impulse of 5.
  body->activate();
  // At the body's position, which is its centre of mass.
  body->applyLinearImpulse({m_force.x * seconds, m_force.y * seconds, m_force.z * seconds, 0.0f});
}

hkLiquidAction* hkLiquidAction::clone(const std::vector<hkpEntity*>& newEntities,
                                      const std::vector<const void*>& newPhantoms) const {
  // The action acts on a single body, so any other count, or any phantom, gives null.
  if (newEntities.size() != 1 || !newPhantoms.empty()) return nullptr;
  auto* copy = new hkLiquidAction(newEntities[0], m_userData);
  // The constructor does not take the force, so it is copied separately.
  copy->m_force = m_force;
  return copy;
}
