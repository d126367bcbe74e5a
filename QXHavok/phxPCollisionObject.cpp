/*
 * Ties a scene node to a phantom and keeps the two in the same place. Only a box phantom is moved
 * or followed; with another kind neither update shifts anything. The box centre stands for the
 * node's position, and the node's rotation never reaches the box.
 */
#include "QXHavok/phxPCollisionObject.h"

#include <string>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXHavok/phxAabbPhantom.h"
#include "QXHavok/phxWorld.h"

const NiRTTI phxPCollisionObject::ms_RTTI("phxPCollisionObject", &phxNiCollisionObject::ms_RTTI);

void phxPCollisionObject::SetPhantomObject(phxPhantom* phantom) {
  m_phantom = phantom;
  // Must follow the assignment, so that the name goes to the new phantom.
  SyncName();
}

void phxPCollisionObject::LinkObject(NiStream& stream) {
  // Links are taken in stream order: the base takes its own first, and the next one is the
  // phantom.
  NiCollisionObject::LinkObject(stream);
  SetPhantomObject(stream.GetObjectFromLinkIDAs<phxPhantom>());
}

void phxPCollisionObject::CopyPhantomMembers(phxPCollisionObject* clone, NiCloningProcess& process) {
  CopyMembers(clone, process);
  clone->SetFlags(GetFlags());
  if (m_phantom != nullptr) {
    // A phantom already cloned in this process is reused, so objects that share one also share its
    // copy.
    NiObject* copy = process.FindClone(m_phantom);
    if (copy == nullptr) copy = m_phantom->CreateClone(process);
    clone->SetPhantomObject(NiDynamicCast<phxPhantom>(copy));
  }
}

NiObject* phxPCollisionObject::CreateClone(NiCloningProcess& process) {
  auto* clone = new phxPCollisionObject();
  CopyPhantomMembers(clone, process);
  return clone;
}

phxWorldObject* phxPCollisionObject::GetWorldObject() const { return m_phantom; }

void phxPCollisionObject::GetViewerStrings(NiViewerStringsArray* strings) {
  phxNiCollisionObject::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}

void phxPCollisionObject::UpdateNodeFromPhysics() {
  auto* box = NiDynamicCast<phxAabbPhantom>(static_cast<phxPhantom*>(m_phantom));
  NiAVObject* node = GetSceneObject();
  if (box == nullptr || box->GetAabbPhantom() == nullptr || node == nullptr) return;
  const hkAabb& aabb = box->GetAabbPhantom()->getAabb();
  hkTransform centre;
  centre.m_translation = {(aabb.m_min.x + aabb.m_max.x) * 0.5f, (aabb.m_min.y + aabb.m_max.y) * 0.5f,
                          (aabb.m_min.z + aabb.m_max.z) * 0.5f, 0.0f};
  // The centre is the midpoint of the corners: 2 and 6 on an axis give 4. The node's own scale is
  // passed in because the physics transform has none.
  SetNodeWorldTransform(PhysicsToNode(centre, node->GetWorldScale()));
}

void phxPCollisionObject::UpdatePhysicsFromNode() {
  NiAVObject* node = GetSceneObject();
  if (node == nullptr) return;
  // Brings the world transform up to date before it is read below; otherwise the box could follow
  // an old position.
  node->UpdateWorldData();
  auto* box = NiDynamicCast<phxAabbPhantom>(static_cast<phxPhantom*>(m_phantom));
  if (box == nullptr || box->GetAabbPhantom() == nullptr) return;
  const hkVector4 centre = NodeToPhysics(node->GetWorldTransform()).m_translation;
  // Taken before the box is read, so that its size cannot change between reading and writing it
  // back.
  phxWorldLock lock(GetConversionWorld(), phxWorldLock::kWrite);
  hkAabb aabb = box->GetAabbPhantom()->getAabb();
  // Half the size is kept around the new centre: a box from -1 to 3 moved to 10 becomes 8 to 12.
  const hkVector4 half = {(aabb.m_max.x - aabb.m_min.x) * 0.5f, (aabb.m_max.y - aabb.m_min.y) * 0.5f,
                          (aabb.m_max.z - aabb.m_min.z) * 0.5f, 0.0f};
  aabb.m_min = {centre.x - half.x, centre.y - half.y, centre.z - half.z, aabb.m_min.w};
  aabb.m_max = {centre.x + half.x, centre.y + half.y, centre.z + half.z, aabb.m_max.w};
  box->GetAabbPhantom()->setAabb(aabb);
}
