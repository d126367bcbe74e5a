/*
 * Keeps the list of matching body wrappers in step with the entities the world adds and removes,
 * finding each wrapper through the entity's user data.
 */
#include "QXHavok/phxEntityListener.h"

phxEntityListener::~phxEntityListener() { m_listed.clear(); }

phxRigidBody* phxEntityListener::GetListedWrapper(hkpEntity* entity) const {
  auto* wrapper = entity != nullptr ? reinterpret_cast<phxRigidBody*>(entity->m_userData) : nullptr;
  if (wrapper == nullptr || (wrapper->GetObjectFlags() & m_mask) == 0) return nullptr;
  return wrapper;
}

void phxEntityListener::entityAddedCallback(hkpEntity* entity) {
  if (phxRigidBody* wrapper = GetListedWrapper(entity)) m_listed.emplace_front(wrapper);
}

void phxEntityListener::entityRemovedCallback(hkpEntity* entity) {
  phxRigidBody* wrapper = GetListedWrapper(entity);
  // Each listing holds a reference, so a wrapper with a count of zero cannot be in the list.
  if (wrapper == nullptr || wrapper->GetRefCount() == 0) return;
  for (auto listed = m_listed.begin(); listed != m_listed.end(); ++listed) {
    if (*listed == wrapper) {
      m_listed.erase(listed);
      return;
    }
  }
}
