#include "QXHavok/phxMouseSpringAction.h"

#include <cmath>

#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxWorld.h"

const NiRTTI phxMouseSpringAction::ms_RTTI("phxMouseSpringAction", &phxSerializable::ms_RTTI);

phxMouseSpringAction::phxMouseSpringAction(const hkpMouseSpringActionCinfo& info)
    : m_action(std::make_unique<hkpMouseSpringAction>(info)) {}

phxMouseSpringAction::~phxMouseSpringAction() { SetWorld(nullptr); }

void phxMouseSpringAction::SetWorld(phxWorld* world) {
  if (world == m_world) return;
  if (m_world != nullptr) {
    phxWorldLock lock(m_world, phxWorldLock::kWrite);
    m_world->GetWorld()->removeAction(m_action.get());
  }
  m_world = world;
  if (m_world != nullptr) {
    phxWorldLock lock(m_world, phxWorldLock::kWrite);
    m_world->GetWorld()->addAction(m_action.get());
  }
}

bool phxMouseSpringAction::RemoveFromWorld() {
  if (m_world == nullptr) return false;
  SetWorld(nullptr);
  return true;
}

void phxMouseSpringAction::SetMousePosition(const NiPoint3& worldPoint) {
  const hkVector4 target =
      m_world != nullptr ? m_world->ToWorldPosition(worldPoint) : ConvertWorldToPhysicsUnits(worldPoint);
  const hkVector4& old = m_action->getMousePosition();
  const bool moved = std::fabs(target.x - old.x) > 0.001f || std::fabs(target.y - old.y) > 0.001f ||
                     std::fabs(target.z - old.z) > 0.001f;
  if (moved && m_action->getRigidBody() != nullptr) m_action->getRigidBody()->activate();
  m_action->setMousePosition(target);
}
