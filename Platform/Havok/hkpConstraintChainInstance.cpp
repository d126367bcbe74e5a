/*
 * Keeps a chain's body list and the action that exposes it, and destroys the chain's built joints
 * along with the chain.
 */
#include "Platform/Havok/hkpConstraintChainInstance.h"

#include <btBulletDynamicsCommon.h>

void hkpConstraintChainInstanceAction::getEntities(std::vector<hkpEntity*>& out) const {
  if (m_chain == nullptr) return;
  for (hkpEntity* entity : m_chain->getChainedEntities())
    if (entity != nullptr) out.push_back(entity);
}

hkpConstraintChainInstance::hkpConstraintChainInstance(hkpConstraintData* data, hkpEntity* entityA, hkpEntity* entityB,
                                                       uint32_t priority)
    : hkpConstraintInstance(entityA, entityB, data, priority), m_action(new hkpConstraintChainInstanceAction(this)) {}

hkpConstraintChainInstance::~hkpConstraintChainInstance() {
  m_links.clear();
  m_action->removeReference();
}

void hkpConstraintChainInstance::addEntity(hkpEntity* entity) {
  // The list is frozen while the chain has an owner. A null is accepted here and skipped later in
  // getEntities.
  if (getOwner() == nullptr) m_chainedEntities.push_back(entity);
}
