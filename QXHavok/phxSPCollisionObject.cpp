/*
 * Couples a scene node to a simple shape phantom, copying the transform one way or the other
 * depending on which update is called. Both updates do nothing to the target when the node, the
 * phantom or its kit phantom is absent.
 */
#include "QXHavok/phxSPCollisionObject.h"

#include <string>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxSimpleShapePhantom.h"

const NiRTTI phxSPCollisionObject::ms_RTTI("phxSPCollisionObject", &phxPCollisionObject::ms_RTTI);

phxSPCollisionObject::phxSPCollisionObject(phxSimpleShapePhantom* phantom) : phxPCollisionObject(phantom) {}

phxSimpleShapePhantom* phxSPCollisionObject::GetSimplePhantom() const {
  return NiDynamicCast<phxSimpleShapePhantom>(GetPhantomObject());
}

NiObject* phxSPCollisionObject::CreateClone(NiCloningProcess& process) {
  // Starts without a phantom; CopyPhantomMembers fills in the rest.
  auto* clone = new phxSPCollisionObject();
  CopyPhantomMembers(clone, process);
  return clone;
}

void phxSPCollisionObject::GetViewerStrings(NiViewerStringsArray* strings) {
  phxPCollisionObject::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}

void phxSPCollisionObject::UpdatePhysicsFromNode() {
  NiAVObject* node = GetSceneObject();
  if (node == nullptr) return;
  // Refreshed first, because the world transform is what the phantom is given below.
  node->UpdateWorldData();
  phxSimpleShapePhantom* phantom = GetSimplePhantom();
  if (phantom == nullptr || phantom->GetPhantom() == nullptr) return;
  phantom->SetTransform(NodeToPhysics(node->GetWorldTransform()));
}

void phxSPCollisionObject::UpdateNodeFromPhysics() {
  NiAVObject* node = GetSceneObject();
  phxSimpleShapePhantom* phantom = GetSimplePhantom();
  if (node == nullptr || phantom == nullptr || phantom->GetPhantom() == nullptr) return;
  // The node's own world scale is passed in, as the phantom's transform holds just rotation and
  // translation.
  const NiTransform world = PhysicsToNode(phantom->GetPhantom()->getTransform(), node->GetWorldScale());
  // Local and world are set together so that they agree at once.
  node->SetLocalTransform(LocalForWorld(*node, world));
  node->SetWorldTransform(world);
}
