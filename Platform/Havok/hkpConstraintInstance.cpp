/*
 * Ties the lifetime of a constraint's data and Bullet joint to the instance, freezes its entities
 * while it has a world, and keeps one enabled state whether or not the joint exists.
 */
#include "Platform/Havok/hkpConstraintInstance.h"

#include <btBulletDynamicsCommon.h>

#include "Platform/Havok/hkpConstraintData.h"

hkpConstraintInstance::hkpConstraintInstance(hkpEntity* entityA, hkpEntity* entityB, hkpConstraintData* data,
                                             uint32_t priority)
    : m_entityA(entityA), m_entityB(entityB), m_data(data), m_priority(priority) {
  if (m_data != nullptr) m_data->addReference();
}

hkpConstraintInstance::~hkpConstraintInstance() {
  // Goes before the data's reference is dropped; left to the member's own destructor, the joint
  // would outlive that reference.
  m_bullet.reset();
  if (m_data != nullptr) m_data->removeReference();
}

void hkpConstraintInstance::setEntityA(hkpEntity* entity) {
  if (m_world == nullptr) m_entityA = entity;
}

void hkpConstraintInstance::setEntityB(hkpEntity* entity) {
  if (m_world == nullptr) m_entityB = entity;
}

bool hkpConstraintInstance::isEnabled() const {
  // Bullet clears its own flag when a joint breaks, so m_enabled can still be true then.
  return m_bullet != nullptr ? m_bullet->isEnabled() : m_enabled;
}

void hkpConstraintInstance::setEnabled(bool enabled) {
  m_enabled = enabled;
  if (m_bullet != nullptr) m_bullet->setEnabled(enabled);
}
