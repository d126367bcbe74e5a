#include "QXHavok/phxRigidBody.h"

const NiRTTI phxRigidBody::ms_RTTI("phxRigidBody", &phxEntity::ms_RTTI);

phxRigidBody::phxRigidBody(const hkpRigidBodyCinfo& info) : m_body(std::make_unique<hkpRigidBody>(info)) {}

void phxRigidBody::SetMotionType(hkpMotionType type) { m_body->setMotionType(type); }

void phxRigidBody::SetActiveFlag(bool active) {
  m_flags = active ? uint8_t(m_flags | kActive) : uint8_t(m_flags & ~kActive);
  if (active) {
    m_body->activate();
  } else {
    m_body->freeze();
  }
}
