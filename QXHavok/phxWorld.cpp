#include "QXHavok/phxWorld.h"

#include <algorithm>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkpSimpleShapePhantom.h"
#include "QXHavok/PhysicsGlue.h"

phxWorld::phxWorld(const hkpWorldCinfo& info) : m_world(std::make_unique<hkpWorld>(info)) {}

phxWorld::~phxWorld() {
  while (!m_phantoms.empty()) RemovePhantom(m_phantoms.back());
  LockForWrite();
  while (!m_objects.empty()) RemoveObject(m_objects.back());
  UnlockWrite();
  ReleaseOwnedListeners();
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

namespace {

// Calls visit on the collision object of node and of every node under it.
template <class Visit>
void ForEachCollisionObject(NiAVObject* node, Visit&& visit) {
  if (node == nullptr) return;
  if (NiCollisionObject* collision = node->GetCollisionObject()) {
    if (collision->IsKindOf(&phxCollisionObject::ms_RTTI)) visit(static_cast<phxCollisionObject*>(collision));
  }
  if (node->IsKindOf(&NiNode::ms_RTTI)) {
    NiNode* parent = static_cast<NiNode*>(node);
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) ForEachCollisionObject(parent->GetAt(i), visit);
  }
}

}  // namespace

void phxWorld::ApplyToNodeCollision(NiAVObject* node, bool add) {
  ForEachCollisionObject(node, [this, add](phxCollisionObject* object) {
    if (add) {
      AddObject(object);
    } else {
      RemoveObject(object);
    }
  });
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

void phxWorld::ReleaseOwnedListeners() {
  // The kit's world may still tell them of entities added directly: they leave it first.
  for (auto& listener : m_ownedEntityListeners) m_world->removeEntityListener(listener.get());
  for (auto& listener : m_ownedPostListeners) m_world->removeWorldPostSimulationListener(listener.get());
  m_acousticListener = nullptr;
}

void phxWorld::CenterAt(const NiPoint3& worldPoint) {
  const hkVector4 from = ConvertWorldToPhysicsUnits(m_center);
  const hkVector4 to = ConvertWorldToPhysicsUnits(worldPoint);
  LockForWrite();
  m_world->shiftOrigin({to.x - from.x, to.y - from.y, to.z - from.z, 0.0f});
  m_center = worldPoint;
  UnlockWrite();
}

hkVector4 phxWorld::ToWorldPosition(const NiPoint3& worldPoint) const {
  return ConvertWorldToPhysicsUnits(worldPoint - m_center);
}

NiPoint3 phxWorld::FromWorldPosition(const hkVector4& position) const {
  NiPoint3 point;
  ConvertPhysicsToWorldUnits(point, position);
  return point + m_center;
}

void phxWorld::Update(uint32_t) { Step(kFrameSeconds); }

void phxWorld::AddOwnedEntityListener(std::unique_ptr<hkpEntityListener> listener) {
  if (listener == nullptr) return;
  m_world->addEntityListener(listener.get());
  m_ownedEntityListeners.push_back(std::move(listener));
}

void phxWorld::AddOwnedPostSimulationListener(std::unique_ptr<hkpWorldPostSimulationListener> listener) {
  if (listener == nullptr) return;
  m_world->addWorldPostSimulationListener(listener.get());
  m_ownedPostListeners.push_back(std::move(listener));
}

void phxWorld::AddNodeCollision(NiAVObject* node, bool asFixed) {
  ForEachCollisionObject(node, [this, asFixed](phxCollisionObject* object) {
    if (asFixed && object->GetRigidBody() != nullptr) object->GetRigidBody()->SetMotionType(hkpMotionType::MOTION_FIXED);
    AddObject(object);
  });
}

void phxWorld::AddPhantom(phxPhantom* phantom) {
  if (phantom == nullptr || phantom->m_world != nullptr) return;
  LockForWrite();
  if (hkpSimpleShapePhantom* kit = phantom->GetPhantom()) m_world->addPhantom(kit);
  phantom->m_world = this;
  m_phantoms.push_back(phantom);
  UnlockWrite();
}

void phxWorld::RemovePhantom(phxPhantom* phantom) {
  auto found = std::find(m_phantoms.begin(), m_phantoms.end(), phantom);
  if (found == m_phantoms.end()) return;
  LockForWrite();
  if (hkpSimpleShapePhantom* kit = phantom->GetPhantom()) m_world->removePhantom(kit);
  phantom->m_world = nullptr;
  m_phantoms.erase(found);
  UnlockWrite();
}

bool phxWorld::CastRay(const NiPoint3& from, const NiPoint3& to, NiPoint3& point, NiPoint3* normal) const {
  hkpWorld::RayHit hit;
  if (!m_world->castRay(ToWorldPosition(from), ToWorldPosition(to), hit)) return false;
  point = FromWorldPosition(hit.m_point);
  if (normal != nullptr) *normal = NiPoint3(hit.m_normal.x, hit.m_normal.y, hit.m_normal.z);
  return true;
}
