#include "QXHavok/phxWorld.h"

#include <algorithm>

#include "Platform/Gamebryo/NiNode.h"

phxWorld::phxWorld(const hkpWorldCinfo& info) : m_world(std::make_unique<hkpWorld>(info)) {}

phxWorld::~phxWorld() {
  LockForWrite();
  while (!m_objects.empty()) RemoveObject(m_objects.back());
  UnlockWrite();
}

bool phxWorld::ContainsObject(const phxCollisionObject* object) const {
  return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

void phxWorld::AddObject(phxCollisionObject* object) {
  if (object == nullptr || object->GetRigidBody() == nullptr || ContainsObject(object)) return;
  LockForWrite();
  m_world->addEntity(object->GetRigidBody()->GetBody());
  m_objects.emplace_back(object);
  UnlockWrite();
}

void phxWorld::RemoveObject(phxCollisionObject* object) {
  auto found = std::find(m_objects.begin(), m_objects.end(), object);
  if (found == m_objects.end()) return;
  NiPointer<phxCollisionObject> keep = *found;
  LockForWrite();
  m_world->removeEntity(object->GetRigidBody()->GetBody());
  m_objects.erase(found);
  UnlockWrite();
}

void phxWorld::ApplyToNodeCollision(NiAVObject* node, bool add) {
  if (node == nullptr) return;
  if (NiCollisionObject* collision = node->GetCollisionObject()) {
    if (collision->IsKindOf(&phxCollisionObject::ms_RTTI)) {
      auto* object = static_cast<phxCollisionObject*>(collision);
      if (add) {
        AddObject(object);
      } else {
        RemoveObject(object);
      }
    }
  }
  if (node->IsKindOf(&NiNode::ms_RTTI)) {
    NiNode* parent = static_cast<NiNode*>(node);
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) ApplyToNodeCollision(parent->GetAt(i), add);
  }
}

void phxWorld::SetGravity(const hkVector4& gravity) {
  LockForWrite();
  m_world->setGravity(gravity);
  UnlockWrite();
}

void phxWorld::AddEntityListener(hkpEntityListener* listener) { m_world->addEntityListener(listener); }
void phxWorld::RemoveEntityListener(hkpEntityListener* listener) { m_world->removeEntityListener(listener); }

void phxWorld::SetDebugDisplay(NiAVObject*, bool on) { m_debugDisplay = on; }

bool phxWorld::Step(float seconds) {
  if (!m_enabled || !m_simulationActive || seconds <= 0.0f) return false;
  m_world->stepDeltaTime(seconds);
  ++m_steps;
  return true;
}
