/*
 * Two recursive walks over a scene tree share one helper that picks out a node's
 * phxCollisionObject; the search stops at its first hit, while the clearing walk visits the whole
 * tree.
 */
#include "QXHavok/CollisionObjectSearch.h"

#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/phxCollisionObject.h"

namespace {

// The type test must precede the static_cast, as a node may carry another kind of collision
// object. node must not be null; both callers check.
phxCollisionObject* CollisionObjectOf(NiAVObject* node) {
  NiCollisionObject* collision = node->GetCollisionObject();
  return collision != nullptr && NiIsKindOf(&phxCollisionObject::ms_RTTI, collision)
             ? static_cast<phxCollisionObject*>(collision)
             : nullptr;
}

}  // namespace

phxCollisionObject* FindFirstCollisionObject(NiAVObject* node) {
  if (node == nullptr) return nullptr;
  if (phxCollisionObject* own = CollisionObjectOf(node)) return own;
  if (NiNode* parent = NiDynamicCast<NiNode>(node)) {
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) {
      // A hit returns through all levels at once, so later siblings are not visited.
      if (phxCollisionObject* found = FindFirstCollisionObject(parent->GetAt(i))) return found;
    }
  }
  return nullptr;
}

void ClearRigidBodyAttachments(NiAVObject* node) {
  if (node == nullptr) return;
  if (phxCollisionObject* collision = CollisionObjectOf(node)) {
    if (phxRigidBody* body = collision->GetPhysicsObject()) body->ClearAttachedEntries();
  }
  if (NiNode* parent = NiDynamicCast<NiNode>(node)) {
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) ClearRigidBodyAttachments(parent->GetAt(i));
  }
}
