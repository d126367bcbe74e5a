#include "QXHavok/phxWorld.h"

#include <algorithm>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkpAllRayHitCollector.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "Platform/Havok/hkpSimpleShapePhantom.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxRigidBody.h"

phxWorld::phxWorld(const hkpWorldCinfo& info) : m_world(std::make_unique<hkpWorld>(info)) {}

phxWorld::~phxWorld() {
  while (!m_phantoms.empty()) RemovePhantom(m_phantoms.back());
  // Waiting additions never went in; waiting removals go now.
  m_pendingAdds.clear();
  m_deferredAddDepth = 0;
  m_deferredRemoveDepth = 1;
  EndDeferredRemove();
  LockForWrite();
  while (!m_objects.empty()) RemoveObject(m_objects.back());
  UnlockWrite();
  ReleaseOwnedListeners();
}

namespace {

using phxObjectList = std::vector<NiPointer<phxCollisionObject>>;

phxObjectList::iterator FindObjectIn(phxObjectList& list, const phxCollisionObject* object) {
  return std::find(list.begin(), list.end(), object);
}

}  // namespace

bool phxWorld::ContainsObject(const phxCollisionObject* object) const {
  return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end() ||
         std::find(m_pendingAdds.begin(), m_pendingAdds.end(), object) != m_pendingAdds.end();
}

void phxWorld::AddObject(phxCollisionObject* object) {
  if (object == nullptr || object->GetRigidBody() == nullptr) return;
  // Added again before its removal went through: it simply stays.
  auto removing = FindObjectIn(m_pendingRemoves, object);
  if (removing != m_pendingRemoves.end()) {
    m_objects.emplace_back(*removing);
    m_pendingRemoves.erase(removing);
    return;
  }
  if (ContainsObject(object)) return;
  if (s_addFilter != nullptr) {
    AddFilterResult result;
    s_addFilter(object, result);
    if (!result.m_add) return;
  }
  if (m_deferredAddDepth > 0) {
    m_pendingAdds.emplace_back(object);
    return;
  }
  LockForWrite();
  m_world->addEntity(object->GetRigidBody()->GetBody());
  m_objects.emplace_back(object);
  UnlockWrite();
}

void phxWorld::RemoveObject(phxCollisionObject* object) {
  auto waiting = FindObjectIn(m_pendingAdds, object);
  if (waiting != m_pendingAdds.end()) {
    m_pendingAdds.erase(waiting);
    return;
  }
  auto found = FindObjectIn(m_objects, object);
  if (found == m_objects.end()) return;
  NiPointer<phxCollisionObject> keep = *found;
  m_objects.erase(found);
  if (m_deferredRemoveDepth > 0) {
    m_pendingRemoves.emplace_back(keep);
    return;
  }
  LockForWrite();
  m_world->removeEntity(object->GetRigidBody()->GetBody());
  UnlockWrite();
}

void phxWorld::EndDeferredAdd() {
  if (m_deferredAddDepth == 0 || --m_deferredAddDepth > 0) return;
  const phxObjectList adds = std::move(m_pendingAdds);
  m_pendingAdds.clear();
  LockForWrite();
  for (const NiPointer<phxCollisionObject>& object : adds) {
    m_world->addEntity(object->GetRigidBody()->GetBody());
    m_objects.emplace_back(object);
  }
  UnlockWrite();
}

void phxWorld::EndDeferredRemove() {
  if (m_deferredRemoveDepth == 0 || --m_deferredRemoveDepth > 0) return;
  const phxObjectList removes = std::move(m_pendingRemoves);
  m_pendingRemoves.clear();
  LockForWrite();
  for (const NiPointer<phxCollisionObject>& object : removes) m_world->removeEntity(object->GetRigidBody()->GetBody());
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
  // Bodies flagged for a collision update follow their nodes first.
  for (const NiPointer<phxCollisionObject>& object : m_objects) {
    if (object->GetUpdateFlag()) PlaceAtNode(object);
  }
  m_world->stepDeltaTime(seconds);
  ++m_steps;
  RunDataUpdates();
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

void phxWorld::CastRayInCellWorld(const NiPoint3& from, const NiPoint3& to, uint32_t, bool,
                                  std::vector<phxCollisionObject*>& collidables) const {
  collidables.clear();
  hkpAllRayHitCollector collector;
  m_world->castRay(ToWorldPosition(from), ToWorldPosition(to), collector);
  for (const hkpWorld::RayHit& hit : collector.getHits()) {
    phxCollisionObject* found = nullptr;
    for (const NiPointer<phxCollisionObject>& object : m_objects) {
      phxRigidBody* body = object->GetRigidBody();
      if (body != nullptr && body->GetBody() == hit.m_entity) {
        found = object;
        break;
      }
    }
    collidables.push_back(found);
  }
}

namespace {

bool IsMoving(hkpMotionType motion) {
  return motion >= hkpMotionType::MOTION_DYNAMIC && motion <= hkpMotionType::MOTION_BOX_INERTIA;
}

bool SameVector(const hkVector4& a, const hkVector4& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool SameRotation(const hkRotation& a, const hkRotation& b) {
  return SameVector(a.m_col0, b.m_col0) && SameVector(a.m_col1, b.m_col1) && SameVector(a.m_col2, b.m_col2);
}

// The scene-graph rotation of a kit rotation: column i becomes row i.
NiMatrix3 ToSceneRotation(const hkRotation& rotation) {
  const hkVector4* columns[3] = {&rotation.m_col0, &rotation.m_col1, &rotation.m_col2};
  NiMatrix3 out;
  for (int row = 0; row < 3; ++row) out.SetRow(row, NiPoint3(columns[row]->x, columns[row]->y, columns[row]->z));
  return out;
}

NiMatrix3 Transposed(const NiMatrix3& m) {
  NiMatrix3 out;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) out.SetEntry(r, c, m.GetEntry(c, r));
  }
  return out;
}

}  // namespace

hkTransform phxWorld::ToPhysicsTransform(const NiTransform& transform) const {
  hkTransform out;
  ConvertRotationToPhysics(out.m_rotation, transform.m_Rotate);
  out.m_translation = ToWorldPosition(transform.m_Translate);
  return out;
}

NiTransform phxWorld::FromPhysicsTransform(const hkTransform& transform, float scale) const {
  NiTransform out;
  out.m_Rotate = ToSceneRotation(transform.m_rotation);
  out.m_Translate = FromWorldPosition(transform.m_translation);
  out.m_fScale = scale;
  return out;
}

void phxWorld::PlaceAtNode(phxCollisionObject* object) {
  if (object == nullptr || object->GetRigidBody() == nullptr) return;
  NiAVObject* node = object->GetSceneObject();
  if (node == nullptr) return;
  const hkTransform transform = ToPhysicsTransform(node->GetWorldTransform());
  LockForWrite();
  hkpRigidBody* body = object->GetRigidBody()->GetBody();
  body->setTransform(transform);
  if (IsMoving(body->getMotionType())) body->setLinearVelocity({0.0f, 0.0f, 0.0f, 0.0f});
  object->SetLastTransform(transform);
  object->SetUpdateFlag(false);
  UnlockWrite();
}

void phxWorld::AddTree(NiAVObject* node, hkpMotionType motion) {
  ForEachCollisionObject(node, [this, motion](phxCollisionObject* object) {
    if (object->GetRigidBody() == nullptr) return;
    PlaceAtNode(object);
    object->GetRigidBody()->SetMotionType(motion);
    AddObject(object);
  });
}

void phxWorld::SetTreeMotionType(NiAVObject* node, hkpMotionType motion) {
  ForEachCollisionObject(node, [motion](phxCollisionObject* object) {
    if (object->GetRigidBody() != nullptr) object->GetRigidBody()->SetMotionType(motion);
  });
}

void phxWorld::RunDataUpdates() {
  // The callback may take objects out of the world: the step's list is a copy.
  std::vector<NiPointer<phxCollisionObject>> moved;
  std::vector<uint32_t> changes;
  for (const NiPointer<phxCollisionObject>& object : m_objects) {
    phxRigidBody* body = object->GetRigidBody();
    if (!IsMoving(body->GetMotionType())) continue;
    const hkTransform now = body->GetMotionStateTransform();
    const hkTransform& last = object->GetLastTransform();
    uint32_t changed = 0;
    if (!SameVector(now.m_translation, last.m_translation)) changed |= phxCollisionObject::kChangedPosition;
    if (!SameRotation(now.m_rotation, last.m_rotation)) changed |= phxCollisionObject::kChangedRotation;
    if (changed == 0) continue;
    object->SetLastTransform(now);
    // The node follows its body: its local transform gives the body's place under its parent.
    if (NiAVObject* node = object->GetSceneObject()) {
      const NiTransform world = FromPhysicsTransform(now, node->GetWorldScale());
      NiTransform local = world;
      if (NiNode* parent = node->GetParent()) {
        const NiTransform& above = parent->GetWorldTransform();
        const NiMatrix3 back = Transposed(above.m_Rotate);
        const float scale = above.m_fScale != 0.0f ? above.m_fScale : 1.0f;
        local.m_Rotate = back * world.m_Rotate;
        local.m_Translate = (back * (world.m_Translate - above.m_Translate)) * (1.0f / scale);
      }
      local.m_fScale = node->GetScale();
      node->SetLocalTransform(local);
      node->Update(0.0f);
    }
    moved.push_back(object);
    changes.push_back(changed);
  }
  if (s_dataUpdate == nullptr) return;
  for (size_t i = 0; i < moved.size(); ++i) s_dataUpdate(moved[i], changes[i]);
}

float phxWorld::GetSettleDrop(NiAVObject* node, float distance) const {
  float drop = distance;
  bool hit = false;
  const hkVector4 motion = {0.0f, 0.0f, -PhysicsGlue::ToPhysics(distance), 0.0f};
  ForEachCollisionObject(node, [&](phxCollisionObject* object) {
    phxRigidBody* body = object->GetRigidBody();
    NiAVObject* at = object->GetSceneObject();
    if (body == nullptr || at == nullptr) return;
    const float fraction = m_world->linearCast(body->GetBody()->getShape(), ToPhysicsTransform(at->GetWorldTransform()),
                                               motion, body->GetBody());
    if (fraction < 1.0f) {
      drop = std::min(drop, fraction * distance);
      hit = true;
    }
  });
  return hit ? drop : 0.0f;
}
