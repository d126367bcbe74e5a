/*
 * Keeps the trunk and branch bones of a tree model through loading, cloning and saving, and
 * derives from them one flat list of raw pointers for the animation. Loading runs in two steps:
 * LoadBinary sizes both lists and reads the link ids, then LinkObject turns the ids into nodes in
 * the same order. Cloning also takes two: CreateClone gives the clone the source's bones, and
 * ProcessClone swaps in those cloned along with the tree. Whatever changes a bone list has to call
 * RebuildBoneList afterwards, because the flat list holds no references of its own.
 */
#include "QXShader/QXTreeNode.h"

#include <atomic>
#include <cstdio>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/QXAssert.h"

#define QX_TREE_NODE_FILE "QXShader\\QXTreeNode"

const NiRTTI QXTreeNode::ms_RTTI("QXTreeNode", &QXLeafAnimNode::ms_RTTI);

namespace {

// Set by the tree code on the UI thread, read by the culling threads.
std::atomic<bool> s_treeDisplay{true};

}  // namespace

QXTreeNode::QXTreeNode() {
  // Clears only this bit and leaves the other flags as the base constructor set them.
  SetExtendedFlags(static_cast<uint8_t>(GetExtendedFlags() & ~kScaleLODWithBoundBit));
}

QXTreeNode::~QXTreeNode() {
  // Only a node that still has shared animation data reaches the hook. The members are destroyed
  // after this body, so the hook still finds the bone lists intact.
  if (m_pTreeAnimationData == nullptr) return;
  if (DestroyHook hook = GetDestroyHook()) hook(this);
}

NiObject* QXTreeNode::CreateObject() { return new QXTreeNode; }

bool QXTreeNode::IsTreeDisplayEnabled() { return s_treeDisplay.load(std::memory_order_relaxed); }
// Relaxed order is enough because no other data is published through the flag; a culling thread
// may merely see the change a little late.
void QXTreeNode::SetTreeDisplayEnabled(bool on) { s_treeDisplay.store(on, std::memory_order_relaxed); }

// Null entries are skipped, so the flat list can be shorter than the two lists together: trunk {A,
// null} and branches {B, C} give A, B, C with 3 bones per update. A count set earlier through
// SetBonesPerUpdate is overwritten.
void QXTreeNode::RebuildBoneList() {
  m_kBones.SetSize(0);
  for (const BoneArray* bones : {&m_kTrunkBones, &m_kBranchBones}) {
    for (uint32_t i = 0; i < bones->GetSize(); ++i) {
      if ((*bones)[i] != nullptr) m_kBones.Add((*bones)[i]);
    }
  }
  m_uiFirstAnimatedBone = 0;
  m_uiBonesPerUpdate = m_kBones.GetSize();
}

void QXTreeNode::SetSwitchNode(NiSwitchNode* switchNode) {
  // Even the same node passed again is reported. A null argument leaves the slot open for a later
  // call.
  if (m_spSwitchNode != nullptr) {
    ReportAssertionFailure(QX_TREE_NODE_FILE, __LINE__, "QXTreeNode already has a switchnode set at initialization.");
    return;
  }
  m_spSwitchNode = switchNode;
}

// --- Cloning ------------------------------------------------------------------------------------

NiObject* QXTreeNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXTreeNode;
  CopyMembers(clone, process);
  CopyTreeMembers(clone, process);
  SetFadeNodeOnSubtree(clone, process);
  return clone;
}

// The switch node and the shared animation data are not copied: ProcessClone fills in the former,
// and the clone starts unregistered, so destroying it then skips the hook.
void QXTreeNode::CopyTreeMembers(QXTreeNode* clone, NiCloningProcess& /*process*/) {
  CopyFadeMembers(clone);
  clone->m_kTrunkBones = m_kTrunkBones;
  clone->m_kBranchBones = m_kBranchBones;
  clone->m_auiTreeWords[0] = m_auiTreeWords[0];
  clone->m_auiTreeWords[1] = m_auiTreeWords[1];
  clone->m_uiBranchCountCopy = m_uiBranchCountCopy;
  clone->RebuildBoneList();
}

void QXTreeNode::RemapBones(const NiCloningProcess& process, BoneArray& bones) {
  for (uint32_t i = 0; i < bones.GetSize(); ++i) {
    if (auto* clone = NiDynamicCast<NiNode>(process.FindClone(bones[i]))) bones[i] = clone;
  }
}

void QXTreeNode::ProcessClone(NiCloningProcess& process) {
  QXLeafAnimNode::ProcessClone(process);
  // The clone's lists still hold the source's pointers here, which is what lets RemapBones look
  // each one up in the process.
  auto* clone = NiDynamicCast<QXTreeNode>(process.FindClone(this));
  if (clone == nullptr) return;
  // Bones cloned with the tree become the clone's own; the others stay the source's.
  // The switch node is the clone's only when it was cloned with it.
  RemapBones(process, clone->m_kTrunkBones);
  RemapBones(process, clone->m_kBranchBones);
  // Without a second rebuild the flat list would keep pointing at the source's bones, and
  // animating the clone would move the source.
  clone->RebuildBoneList();
  if (auto* switchClone = NiDynamicCast<NiSwitchNode>(process.FindClone(m_spSwitchNode))) {
    clone->m_spSwitchNode = switchClone;
  }
}

// --- Stream -----------------------------------------------------------------------------------

bool QXTreeNode::LoadBoneLinks(NiStream& stream, BoneArray& bones, const char* countName) {
  uint32_t count = 0;
  // Dividing the remaining bytes, rather than multiplying the count, cannot overflow. With 10
  // bytes left, 10 / 4 allows 2 links and a count of 3 is refused before any memory is requested.
  if (!stream.Read(count)) return false;
  // Each link takes four bytes of the block.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    char reason[96];
    std::snprintf(reason, sizeof(reason), "%s %u is more than the block holds.", countName, count);
    stream.RefuseBlock(reason);
    return false;
  }
  if (!bones.SetSize(count)) {
    stream.RefuseBlock("out of memory for the bone list.");
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) stream.ReadLinkID();
  return true;
}

void QXTreeNode::LoadBinary(NiStream& stream) {
  QXLeafAnimNode::LoadBinary(stream);
  // A refused trunk list ends the load before the branch count is read, and the branch count copy
  // is set only when both lists were read.
  if (!LoadBoneLinks(stream, m_kTrunkBones, "TrunkBone Count")) return;
  if (!LoadBoneLinks(stream, m_kBranchBones, "BranchBone Count")) return;
  m_uiBranchCountCopy = m_kBranchBones.GetSize();
}

bool QXTreeNode::LinkBones(NiStream& stream, BoneArray& bones) {
  for (uint32_t i = 0; i < bones.GetSize(); ++i) {
    NiObject* object = stream.GetObjectFromLinkID();
    auto* bone = NiDynamicCast<NiNode>(object);
    // A null link is accepted and stays as a null entry; only an object of another type refuses
    // the block.
    if (object != nullptr && bone == nullptr) {
      stream.RefuseBlock("a bone link names no NiNode.");
      return false;
    }
    bones[i] = bone;
  }
  return true;
}

void QXTreeNode::LinkObject(NiStream& stream) {
  QXLeafAnimNode::LinkObject(stream);
  // Trunk links come first, as they were read. If they fail, the branch links are not resolved,
  // but the flat list is still rebuilt from what was linked.
  if (LinkBones(stream, m_kTrunkBones)) LinkBones(stream, m_kBranchBones);
  RebuildBoneList();
}

bool QXTreeNode::RegisterStreamables(NiStream& stream) {
  if (!QXLeafAnimNode::RegisterStreamables(stream)) return false;
  // Bones are registered explicitly because a clone may hold bones outside its own subtree, and
  // SaveBones writes links to them.
  for (BoneArray* bones : {&m_kTrunkBones, &m_kBranchBones}) {
    for (uint32_t i = 0; i < bones->GetSize(); ++i) {
      if ((*bones)[i] != nullptr) (*bones)[i]->RegisterStreamables(stream);
    }
  }
  return true;
}

void QXTreeNode::SaveBones(NiStream& stream, const BoneArray& bones) {
  // Null entries are counted and written as links too, so the count matches the links
  // LoadBoneLinks will read.
  stream.Write(bones.GetSize());
  for (uint32_t i = 0; i < bones.GetSize(); ++i) stream.SaveLinkID(bones[i]);
}

void QXTreeNode::SaveBinary(NiStream& stream) {
  QXLeafAnimNode::SaveBinary(stream);
  SaveBones(stream, m_kTrunkBones);
  SaveBones(stream, m_kBranchBones);
}

void QXTreeNode::GetViewerStrings(NiViewerStringsArray* strings) {
  QXLeafAnimNode::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back("QXTreeNode");
  strings->push_back(NiGetViewerString(" TrunkBone Count", m_kTrunkBones.GetSize()));
  strings->push_back(NiGetViewerString(" BranchBone Count", m_kBranchBones.GetSize()));
}

// --- Culling ------------------------------------------------------------------------------------

void QXTreeNode::OnVisible(NiCullingProcess& process) {
  // Returning before the base call keeps the whole subtree from being visited, not just this node.
  if (!IsTreeDisplayEnabled()) return;
  QXLeafAnimNode::OnVisible(process);
  // A tree shown through a later switch child holds its mesh LOD still.
  if (m_spSwitchNode != nullptr && m_spSwitchNode->GetIndex() > 0) SetMeshLODStateAndTransition(kIdle, 0.0f);
}
