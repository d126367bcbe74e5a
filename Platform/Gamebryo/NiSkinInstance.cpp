/*
 * Ties skin data and partitions to a skeleton and forwards drawing to the partition object.
 * Loading takes two passes: LoadBinary reads the link IDs and sizes the bone list, then LinkObject
 * takes the objects in that same order. Cloning does too: CopyMembers copies the pointers as they
 * are, then ProcessClone redirects the root parent and bones to their clones. Those are raw
 * pointers, so the scene objects must outlive their use here.
 */
#include "Platform/Gamebryo/NiSkinInstance.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiSkinInstance::ms_RTTI("NiSkinInstance", &NiObject::ms_RTTI);

NiObject* NiSkinInstance::CreateObject() { return new NiSkinInstance; }

void NiSkinInstance::DrawPartitions(NiSkinPartition::DrawContext& context) {
  if (!m_spSkinPartition) return;
  for (uint32_t i = 0; i < m_spSkinPartition->GetPartitionCount(); ++i) {
    // Raised before each draw because every partition has its own bone palette. The draw's answer
    // is ignored, so a partition of an unselected level is just passed over.
    context.m_bSetupSkinning = true;
    m_spSkinPartition->DrawPartition(i, context);
  }
}

// Layout: skin data link, skin partition link (both owning), root parent
// link, u32 bone count, that many bone links (not owning: the bones belong
// to the scene graph).
void NiSkinInstance::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  stream.ReadLinkID();
  stream.ReadLinkID();
  stream.ReadWeakLinkID();
  uint32_t bones = 0;
  stream.Read(bones);
  // A stored link takes 4 bytes: with 40 bytes left, 10 bones pass and 11 fail.
  if (bones > stream.GetRemainingBlockBytes() / 4) {
    stream.MarkReadFailed();
    return;
  }
  // The null entries fix the length that LinkObject later uses to know how many bone links to
  // take.
  m_kBones.assign(bones, nullptr);
  for (uint32_t i = 0; i < bones; ++i) stream.ReadWeakLinkID();
}

void NiSkinInstance::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  m_spSkinData = stream.GetObjectFromLinkIDAs<NiSkinData>();
  m_spSkinPartition = stream.GetObjectFromLinkIDAs<NiSkinPartition>();
  m_pkRootParent = stream.GetObjectFromLinkIDAs<NiAVObject>();
  for (NiAVObject*& bone : m_kBones) bone = stream.GetObjectFromLinkIDAs<NiAVObject>();
}

bool NiSkinInstance::RegisterStreamables(NiStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  // Only the owned objects are registered; the root parent and bones have to enter the stream by
  // another route.
  if (m_spSkinData) m_spSkinData->RegisterStreamables(stream);
  if (m_spSkinPartition) m_spSkinPartition->RegisterStreamables(stream);
  return true;
}

void NiSkinInstance::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveLinkID(m_spSkinData);
  stream.SaveLinkID(m_spSkinPartition);
  stream.SaveLinkID(m_pkRootParent);
  stream.Write(static_cast<uint32_t>(m_kBones.size()));
  for (NiAVObject* bone : m_kBones) stream.SaveLinkID(bone);
}

bool NiSkinInstance::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* instance = static_cast<NiSkinInstance*>(other);
  // Compares contents when both objects exist; otherwise they are equal only if both are null.
  auto same = [](NiObject* mine, NiObject* theirs) { return mine && theirs ? mine->IsEqual(theirs) : mine == theirs; };
  // For the skeleton only the presence of a root parent and the number of bones count, so
  // instances bound to two different skeletons can be equal.
  return same(m_spSkinData, instance->m_spSkinData) && same(m_spSkinPartition, instance->m_spSkinPartition) &&
         (m_pkRootParent == nullptr) == (instance->m_pkRootParent == nullptr) &&
         m_kBones.size() == instance->m_kBones.size();
}

void NiSkinInstance::GetViewerStrings(NiViewerStringsArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (strings) strings->push_back(NiGetViewerString("Bones", static_cast<unsigned int>(m_kBones.size())));
}

NiObject* NiSkinInstance::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiSkinInstance;
  CopyMembers(clone, process);
  return clone;
}

void NiSkinInstance::CopyMembers(NiSkinInstance* clone, NiCloningProcess& process) {
  NiObject::CopyMembers(clone, process);
  // The clone shares the skin data and partition objects with the original, so a change made
  // through one instance shows in the other.
  clone->m_spSkinData = m_spSkinData;
  clone->m_spSkinPartition = m_spSkinPartition;
  clone->m_pkRootParent = m_pkRootParent;
  clone->m_kBones = m_kBones;
  clone->m_uiFrameID = m_uiFrameID;
}

void NiSkinInstance::ProcessClone(NiCloningProcess& process) {
  NiObject::ProcessClone(process);
  // Runs on the original and looks up its copy; without one in this process there is nothing to
  // redirect.
  auto* clone = static_cast<NiSkinInstance*>(process.FindClone(this));
  if (!clone) return;
  auto cloned = [&process](NiAVObject* object) -> NiAVObject* {
    NiObject* found = object ? process.FindClone(object) : nullptr;
    // An object that was not cloned keeps its original pointer: a shape cloned without its
    // skeleton still follows the original bones.
    return found ? static_cast<NiAVObject*>(found) : object;
  };
  clone->m_pkRootParent = cloned(m_pkRootParent);
  for (NiAVObject*& bone : clone->m_kBones) bone = cloned(bone);
}
