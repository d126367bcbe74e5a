/*
 * Holds children in slots whose indexes stay put: detaching empties a slot instead of closing the
 * gap, and streaming and cloning carry empty slots along. NiMeshPSysData depends on this, since it
 * finds a particle's mesh by its slot. AttachChild and SetAt first detach a child from its former
 * parent, so that slot and parent pointer agree. Updates, name searches, comparison and cloning
 * recurse through the slots in order.
 */
#include "Platform/Gamebryo/NiNode.h"

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiNode::ms_RTTI("NiNode", &NiAVObject::ms_RTTI);

NiObject* NiNode::CreateObject() { return new NiNode; }

NiNode::~NiNode() {
  // A child can outlive the node through other references, so its parent pointer is cleared here
  // before it could dangle.
  for (NiAVObjectPtr& child : m_kChildren) {
    if (child && child->GetParent() == this) child->SetParent(nullptr);
  }
}

void NiNode::AttachChild(NiAVObject* child, bool firstAvailable) {
  if (!child) return;
  // Walks from this node up to the root. Meeting child on the way means that attaching it would
  // close a loop, in which the recursive passes would never end.
  for (NiNode* ancestor = this; ancestor; ancestor = ancestor->GetParent()) {
    if (ancestor == child) {
      NiAssert::Report(__FILE__, __LINE__, "NiNode::AttachChild: a node cannot hang below itself.");
      return;
    }
  }
  // Detaching drops the old parent's reference, which may be the last one; this one keeps child
  // alive until a slot holds it.
  NiAVObjectPtr keep(child);
  // The parent may be this very node. With slots A, B, attaching A again gives empty, B, A, or A,
  // B when firstAvailable is set.
  if (NiNode* parent = child->GetParent()) parent->DetachChild(child);
  child->SetParent(this);
  if (firstAvailable) {
    for (NiAVObjectPtr& slot : m_kChildren) {
      if (!slot) {
        slot = child;
        return;
      }
    }
  }
  m_kChildren.push_back(keep);
}

NiAVObjectPtr NiNode::DetachChild(NiAVObject* child) {
  if (!child) return nullptr;
  for (uint32_t i = 0; i < m_kChildren.size(); ++i) {
    if (m_kChildren[i] == child) return DetachChildAt(i);
  }
  return nullptr;
}

NiAVObjectPtr NiNode::DetachChildAt(uint32_t index) {
  if (index >= m_kChildren.size()) return nullptr;
  NiAVObjectPtr child = std::move(m_kChildren[index]);
  // The slot is emptied but not erased, so later children keep their indexes. The reference moves
  // to the caller, and the child dies with it if nobody else holds one.
  m_kChildren[index] = nullptr;
  if (child && child->GetParent() == this) child->SetParent(nullptr);
  return child;
}

NiAVObjectPtr NiNode::SetAt(uint32_t index, NiAVObject* child) {
  // The highest index accepted is 65534. The null returned for a refused index looks the same as
  // the null for a slot that was empty.
  if (index >= 0xFFFF) return nullptr;
  // Setting index 5 in an array of 2 makes 6 slots, of which 2 to 4 stay empty.
  if (index >= m_kChildren.size()) m_kChildren.resize(index + 1);
  NiAVObjectPtr previous = DetachChildAt(index);
  if (child) {
    NiAVObjectPtr keep(child);
    if (NiNode* parent = child->GetParent()) parent->DetachChild(child);
    child->SetParent(this);
    m_kChildren[index] = keep;
  }
  return previous;
}

uint32_t NiNode::GetChildCount() const {
  uint32_t count = 0;
  for (const NiAVObjectPtr& child : m_kChildren) count += child ? 1 : 0;
  return count;
}

NiAVObject* NiNode::GetObjectByName(const NiFixedString& name) {
  // The search is depth first and tests the node before its children, so with equal names the one
  // nearest the start of that walk is found.
  if (GetName() == name) return this;
  for (NiAVObject* child : m_kChildren) {
    if (!child) continue;
    if (NiAVObject* found = child->GetObjectByName(name)) return found;
  }
  return nullptr;
}

void NiNode::UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) {
  // The order matters: controllers may change the local transform that the world data is computed
  // from, the children build on this node's world data, and the bound merges the children's
  // finished bounds.
  if (updateControllers) UpdateControllers(time);
  UpdateWorldDataFromScene(flags);
  for (NiAVObject* child : m_kChildren) {
    if (child) child->UpdateDownwardPass(time, updateControllers, flags);
  }
  UpdateWorldBound();
}

void NiNode::TrimChildArray() {
  while (!m_kChildren.empty() && !m_kChildren.back()) m_kChildren.pop_back();
}

void NiNode::UpdateWorldBound() {
  // The bound is built anew from the children's current world bounds; without children it stays a
  // default NiBound.
  NiBound bound;
  for (NiAVObject* child : m_kChildren) {
    if (child) bound.Merge(child->GetWorldBound());
  }
  SetWorldBound(bound);
}

// --- Stream -----------------------------------------------------------------

void NiNode::LoadBinary(NiStream& stream) {
  NiAVObject::LoadBinary(stream);
  stream.ReadMultipleLinkIDs();  // children
}

void NiNode::LinkObject(NiStream& stream) {
  NiAVObject::LinkObject(stream);
  uint32_t count = stream.GetNumberOfLinkIDs();
  m_kChildren.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    NiAVObject* child = stream.GetObjectFromLinkIDAs<NiAVObject>();
    if (child) {
      // AttachChild appends here, as firstAvailable is off, so later children do not slip into the
      // empty slots added for null links.
      AttachChild(child);
    } else {
      m_kChildren.emplace_back();  // empty slots survive a round trip
    }
  }
}

bool NiNode::RegisterStreamables(NiStream& stream) {
  if (!NiAVObject::RegisterStreamables(stream)) return false;
  for (NiAVObject* child : m_kChildren) {
    if (child) child->RegisterStreamables(stream);
  }
  return true;
}

void NiNode::SaveBinary(NiStream& stream) {
  NiAVObject::SaveBinary(stream);
  // This is the number of slots, not of children. An empty slot is saved as a link as well, which
  // LinkObject turns back into an empty slot.
  stream.Write(static_cast<uint32_t>(m_kChildren.size()));
  for (NiAVObject* child : m_kChildren) stream.SaveLinkID(child);
}

bool NiNode::IsEqual(NiObject* other) {
  if (!NiAVObject::IsEqual(other)) return false;
  auto* node = static_cast<NiNode*>(other);
  if (m_kChildren.size() != node->m_kChildren.size()) return false;
  for (size_t i = 0; i < m_kChildren.size(); ++i) {
    NiAVObject* mine = m_kChildren[i];
    NiAVObject* theirs = node->m_kChildren[i];
    // An empty slot matches only an empty slot, so the same children in different slots compare as
    // unequal.
    if (!mine || !theirs) {
      if (mine != theirs) return false;
      continue;
    }
    if (!mine->IsEqual(theirs)) return false;
  }
  return true;
}

void NiNode::GetViewerStrings(NiViewerStringsArray* strings) {
  NiAVObject::GetViewerStrings(strings);
  if (strings) strings->push_back(NiGetViewerString("m_kChildren", GetChildCount()));
}

// --- Cloning ----------------------------------------------------------------

NiObject* NiNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiNode;
  CopyMembers(clone, process);
  return clone;
}

void NiNode::CopyMembers(NiNode* clone, NiCloningProcess& process) {
  NiAVObject::CopyMembers(clone, process);
  for (NiAVObject* child : m_kChildren) {
    if (!child) {
      clone->m_kChildren.emplace_back();
      continue;
    }
    // The children get CreateClone only, since ProcessClone makes its own pass down the tree.
    // References between objects, such as a controller's targets, can be redirected only once the
    // clones exist.
    auto* childClone = static_cast<NiAVObject*>(child->CreateClone(process));
    if (childClone) {
      clone->AttachChild(childClone);
    } else {
      // A child that gives no clone leaves an empty slot, so the indexes of the others still match
      // the source.
      clone->m_kChildren.emplace_back();
    }
  }
}

void NiNode::ProcessClone(NiCloningProcess& process) {
  NiAVObject::ProcessClone(process);
  // The pass goes over the source's children, not the clone's; an object finds its own clone
  // through process.
  for (NiAVObject* child : m_kChildren) {
    if (child) child->ProcessClone(process);
  }
}
