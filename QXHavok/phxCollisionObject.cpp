#include "QXHavok/phxCollisionObject.h"

#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/PhysicsGlue.h"

const NiRTTI phxCollisionObject::ms_RTTI("phxCollisionObject", &NiCollisionObject::ms_RTTI);

NiPoint3 phxCollisionObject::GetVelocity() const {
  NiPoint3 velocity(0.0f, 0.0f, 0.0f);
  if (m_body != nullptr) ConvertPhysicsToWorldUnits(velocity, m_body->GetVelocity());
  return velocity;
}

namespace {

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

void SetCollisionUpdateFlagInTree(NiAVObject* root, bool flag) {
  VisitTree(root, [flag](NiAVObject* node) {
    if (phxCollisionObject* collision = CollisionOf(node)) collision->SetUpdateFlag(flag);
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
