#include "QXHavok/phxSPCollisionObject.h"

#include <string>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxSimpleShapePhantom.h"

const NiRTTI phxSPCollisionObject::ms_RTTI("phxSPCollisionObject", &phxPCollisionObject::ms_RTTI);

phxSPCollisionObject::phxSPCollisionObject(phxSimpleShapePhantom* phantom) : phxPCollisionObject(phantom) {}

phxSimpleShapePhantom* phxSPCollisionObject::GetSimplePhantom() const {
  return NiDynamicCast<phxSimpleShapePhantom>(GetPhantomObject());
}

NiObject* phxSPCollisionObject::CreateClone(NiCloningProcess& process) {
  auto* clone = new phxSPCollisionObject();
  CopyPhantomMembers(clone, process);
  return clone;
}

void phxSPCollisionObject::GetViewerStrings(NiViewerStringsArray* strings) {
  phxPCollisionObject::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}

void phxSPCollisionObject::UpdateKeyframed() {
  NiAVObject* node = GetSceneObject();
  if (node == nullptr) return;
  node->UpdateWorldData();
  phxSimpleShapePhantom* phantom = GetSimplePhantom();
  if (phantom == nullptr || phantom->GetPhantom() == nullptr) return;
  hkTransform transform;
  ConvertTransformToPhysics(transform, node->GetWorldTransform());
  phantom->SetTransform(transform);
}

void phxSPCollisionObject::UpdateDynamic() {
  NiAVObject* node = GetSceneObject();
  phxSimpleShapePhantom* phantom = GetSimplePhantom();
  if (node == nullptr || phantom == nullptr || phantom->GetPhantom() == nullptr) return;
  const hkTransform& now = phantom->GetPhantom()->getTransform();
  NiTransform world;
  ConvertRotationFromPhysics(world.m_Rotate, now.m_rotation);
  ConvertPhysicsToWorldUnits(world.m_Translate, now.m_translation);
  world.m_fScale = node->GetWorldScale();
  // The local transform that gives that world transform under the parent.
  NiTransform local = world;
  if (NiNode* parent = node->GetParent()) {
    const NiTransform& above = parent->GetWorldTransform();
    NiMatrix3 back;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) back.SetEntry(r, c, above.m_Rotate.GetEntry(c, r));
    const float scale = above.m_fScale != 0.0f ? above.m_fScale : 1.0f;
    local.m_Rotate = back * world.m_Rotate;
    local.m_Translate = (back * (world.m_Translate - above.m_Translate)) * (1.0f / scale);
  }
  local.m_fScale = node->GetScale();
  node->SetLocalTransform(local);
  node->SetWorldTransform(world);
}
