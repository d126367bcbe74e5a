/*
 * Carries transforms between a scene node and the rigid body it owns, in whichever direction an
 * update asks for, and marks or searches whole scene trees for collision objects. Both directions
 * fetch the body through GetRigidBody, so a body without a kit body is passed over. Neither
 * direction moves a body that is fixed inside a world. The owner link on the body is kept in step
 * with m_body: code that replaces the pointer releases the old body first and takes the new one
 * afterwards.
 */
#include "QXHavok/phxCollisionObject.h"

#include <cmath>
#include <string>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "Platform/Havok/hkRotationQuaternion.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxWorld.h"

const NiRTTI phxCollisionObject::ms_RTTI("phxCollisionObject", &phxNiCollisionObject::ms_RTTI);

bool phxCollisionObject::IsFixedOrKeyframed() const {
  if (m_body == nullptr) return false;
  return phxNiCollisionObject::IsFixedOrKeyframed();
}

void phxCollisionObject::GetViewerStrings(NiViewerStringsArray* strings) {
  phxNiCollisionObject::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  const uint16_t flags = GetFlags();
  // Shown as off while kResetFlag is set, because UpdatePhysicsFromNode then places the body
  // directly and ignores the velocity flag.
  strings->push_back(NiGetViewerString("bUseVel", (flags & kResetFlag) == 0 && (flags & kUseVelocityFlag) != 0));
}

void phxCollisionObject::UpdateFromScene(uint32_t updateFlags) {
  // Asks m_body itself rather than GetRigidBody, so the flag also counts for a body that has no
  // kit body yet.
  if (m_body != nullptr && (m_body->GetObjectFlags() & phxRigidBody::kStaysOutOfWorlds) != 0) {
    if (NiAVObject* node = GetSceneObject()) node->UpdateWorldData();
    return;
  }
  phxNiCollisionObject::UpdateFromScene(updateFlags);
}

namespace {
// Dereferences the kit body, so callers pass only what GetRigidBody returned. A fixed body outside
// a world fails the test and can still be placed.
bool FixedInWorld(const phxRigidBody& body) {
  return body.GetMotionType() == hkpMotionType::MOTION_FIXED && body.GetBody()->getWorld() != nullptr;
}
}  // namespace

void phxCollisionObject::UpdateNodeFromPhysics() {
  phxRigidBody* body = GetRigidBody();
  NiAVObject* node = GetSceneObject();
  if (body == nullptr || node == nullptr) return;
  if (FixedInWorld(*body)) {
    node->UpdateWorldData();
    return;
  }
  // The node's own world scale is handed in because a body transform holds only rotation and
  // translation.
  SetNodeWorldTransform(PhysicsToNode(body->GetTransform(), node->GetWorldScale()));
}

void phxCollisionObject::UpdatePhysicsFromNode() {
  NiAVObject* node = GetSceneObject();
  if (node == nullptr) return;
  // Comes before the body checks: the node's world transform is refreshed even when no body
  // follows, and the target below is read from it.
  node->UpdateWorldData();
  phxRigidBody* body = GetRigidBody();
  if (body == nullptr || FixedInWorld(*body)) return;
  phxWorld* world = body->GetKitWorldWrapper();
  const hkTransform target = NodeToPhysics(node->GetWorldTransform());
  phxWorldLock lock(world, phxWorldLock::kWrite);
  const bool reset = (m_flags & kResetFlag) != 0;
  const bool useVelocity = (m_flags & kUseVelocityFlag) != 0;
  // Reset outranks the velocity flag. With only kUseVelocityFlag set, even a keyframed body goes
  // through MoveToTransform; with kResetFlag set too, it is placed by SetTransform, so a jump of
  // the node does not turn into a velocity.
  if (!reset && (useVelocity || phxRigidBody::IsDynamicMotionType(int32_t(body->GetMotionType())))) {
    // MoveToTransform takes world units from the scene's origin; a world's origin may lie elsewhere.
    NiPoint3 position = node->GetWorldTranslate();
    // With the node at x = 1000 and the world's centre at x = 900, the body is sent to x = 100.
    // Only the rotation of target is used on this path.
    if (world != nullptr) position = position - world->GetCenter();
    body->MoveToTransform(position, hkQuaternionFromRotation(target.m_rotation));
  } else {
    body->SetTransform(target);
  }
}

void phxCollisionObject::ClearVelocities() {
  phxRigidBody* body = GetRigidBody();
  if (body == nullptr) return;
  // One component above 0.001 is enough to zero the whole vector: (0.0005, 0.002, 0) is cleared,
  // while (0.0005, 0, 0) is left and the kit is not called.
  const auto exceeds = [](const hkVector4& v) {
    return std::fabs(v.x) > 0.001f || std::fabs(v.y) > 0.001f || std::fabs(v.z) > 0.001f;
  };
  hkpRigidBody* kit = body->GetBody();
  if (exceeds(kit->getLinearVelocity())) kit->setLinearVelocity({0.0f, 0.0f, 0.0f, 0.0f});
  if (exceeds(kit->getAngularVelocity())) kit->setAngularVelocity({0.0f, 0.0f, 0.0f, 0.0f});
}

void phxCollisionObject::SetMotionType(hkpMotionType motion, NiObject* object, bool activate) {
  phxRigidBody* body = object != nullptr && object->IsKindOf(&phxRigidBody::ms_RTTI) ? static_cast<phxRigidBody*>(object)
                                                                                      : static_cast<phxRigidBody*>(m_body);
  if (body == nullptr) return;
  const hkpMotionType current = body->GetMotionType();
  if (current == motion) return;
  // A request for MOTION_DYNAMIC is met by any dynamic type, so the specific one the body already
  // has is kept.
  if (motion == hkpMotionType::MOTION_DYNAMIC && phxRigidBody::IsDynamicMotionType(int32_t(current))) return;
  if (!body->SetMotionType(motion)) return;
  // Read back from the body, so that kSetLocalFlag follows the type it really has now.
  const bool dynamic = phxRigidBody::IsDynamicMotionType(int32_t(body->GetMotionType()));
  m_flags = dynamic ? uint16_t(m_flags | kSetLocalFlag) : uint16_t(m_flags & ~kSetLocalFlag);
  if (activate && dynamic) body->SetActive(true);
}

NiPoint3 phxCollisionObject::GetVelocity() const {
  NiPoint3 velocity(0.0f, 0.0f, 0.0f);
  if (phxRigidBody* body = GetRigidBody()) ConvertPhysicsToWorldUnits(velocity, body->GetVelocity());
  return velocity;
}

NiObject* phxCollisionObject::CreateObject() { return new phxCollisionObject(); }

void phxCollisionObject::LinkObject(NiStream& stream) {
  NiCollisionObject::LinkObject(stream);
  // Clears the old body's link to this object before m_body is overwritten; afterwards that body
  // could no longer be reached from here.
  ReleaseBody();
  m_body = stream.GetObjectFromLinkIDAs<phxRigidBody>();
  TakeBody();
}

// Another holder may keep the body alive, so its owner link must not go on pointing at this
// object.
phxCollisionObject::~phxCollisionObject() { ReleaseBody(); }

NiObject* phxCollisionObject::CreateClone(NiCloningProcess& process) {
  auto* clone = new phxCollisionObject();
  CopyMembers(clone, process);
  clone->m_flags = m_flags;
  if (m_body != nullptr) {
    // A body already cloned in this process is reused, so objects that share a body still share
    // one after cloning.
    NiObject* body = process.FindClone(m_body);
    if (body == nullptr) body = m_body->CreateClone(process);
    clone->m_body = static_cast<phxRigidBody*>(body);
    clone->TakeBody();
  }
  return clone;
}

namespace {

// Visits a node before its children and stops at the first visit that returns true, passing that
// true up through every level. Empty child slots end at the null check.
template <class Visit>
bool VisitTree(NiAVObject* node, Visit&& visit) {
  if (node == nullptr) return false;
  if (visit(node)) return true;
  if (!node->IsKindOf(&NiNode::ms_RTTI)) return false;
  NiNode* parent = static_cast<NiNode*>(node);
  for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) {
    if (VisitTree(parent->GetAt(i), visit)) return true;
  }
  return false;
}

phxCollisionObject* CollisionOf(NiAVObject* node) {
  NiCollisionObject* collision = node->GetCollisionObject();
  return collision != nullptr && collision->IsKindOf(&phxCollisionObject::ms_RTTI)
             ? static_cast<phxCollisionObject*>(collision)
             : nullptr;
}

}  // namespace

void SetCollisionUpdateFlagInTree(NiAVObject* root, bool wholeTree) {
  VisitTree(root, [root, wholeTree](NiAVObject* node) {
    if (auto* collision = NiDynamicCast<phxNiCollisionObject>(node->GetCollisionObject()))
      collision->SetFlags(uint16_t(collision->GetFlags() | phxNiCollisionObject::kResetFlag));
    // Without the whole tree only the root's own object is marked.
    return !wholeTree && node == root;
  });
}

void ClearCollisionUpdateFlagInTree(NiAVObject* root) {
  // Returning false at each node keeps the walk going to the end of the tree. The cast accepts any
  // phxNiCollisionObject, a wider set than CollisionOf accepts.
  VisitTree(root, [](NiAVObject* node) {
    if (auto* collision = NiDynamicCast<phxNiCollisionObject>(node->GetCollisionObject()))
      collision->SetFlags(uint16_t(collision->GetFlags() & ~phxNiCollisionObject::kResetFlag));
    return false;
  });
}

NiAVObject* FindCollisionRoot(NiAVObject* root) {
  NiAVObject* found = nullptr;
  VisitTree(root, [&found](NiAVObject* node) {
    if (CollisionOf(node) == nullptr) return false;
    found = node;
    return true;
  });
  return found;
}
