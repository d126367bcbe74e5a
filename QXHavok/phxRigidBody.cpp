#include "QXHavok/phxRigidBody.h"

phxRigidBody::phxRigidBody(const hkpRigidBodyCinfo& info) : m_body(std::make_unique<hkpRigidBody>(info)) {}

void phxRigidBody::SetMotionType(hkpMotionType type) { m_body->setMotionType(type); }
