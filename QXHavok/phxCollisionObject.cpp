#include "QXHavok/phxCollisionObject.h"

#include <string>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXHavok/PhysicsGlue.h"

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
  strings->push_back(NiGetViewerString("bUseVel", (flags & kResetFlag) == 0 && (flags & kUseVelocityFlag) != 0));
}

NiPoint3 phxCollisionObject::GetVelocity() const {
  NiPoint3 velocity(0.0f, 0.0f, 0.0f);
  if (phxRigidBody* body = GetRigidBody()) ConvertPhysicsToWorldUnits(velocity, body->GetVelocity());
  return velocity;
}

NiObject* phxCollisionObject::CreateObject() { return new phxCollisionObject(); }

void phxCollisionObject::LinkObject(NiStream& stream) {
  NiCollisionObject::LinkObject(stream);
  ReleaseBody();
  m_body = stream.GetObjectFromLinkIDAs<phxRigidBody>();
  TakeBody();
}

phxCollisionObject::~phxCollisionObject() { ReleaseBody(); }

NiObject* phxCollisionObject::CreateClone(NiCloningProcess& process) {
  auto* clone = new phxCollisionObject();
  CopyMembers(clone, process);
  clone->m_flags = m_flags;
  if (m_body != nullptr) {
    NiObject* body = process.FindClone(m_body);
    if (body == nullptr) body = m_body->CreateClone(process);
    clone->m_body = static_cast<phxRigidBody*>(body);
    clone->TakeBody();
  }
  return clone;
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
