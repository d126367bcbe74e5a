/*
 * Makes a node act through its selected child alone: both the world bound and culling go through
 * GetActiveChild. The index is streamed, compared and cloned along with the NiNode data, and must
 * be read in the place where it was written, after that data.
 */
#include "Platform/Gamebryo/NiSwitchNode.h"

#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiSwitchNode::ms_RTTI("NiSwitchNode", &NiNode::ms_RTTI);

NiObject* NiSwitchNode::CreateObject() { return new NiSwitchNode; }

void NiSwitchNode::UpdateWorldBound() {
  NiAVObject* active = GetActiveChild();
  // With no active child the node gets a default NiBound instead of keeping the last child's.
  SetWorldBound(active ? active->GetWorldBound() : NiBound());
}

void NiSwitchNode::OnVisible(NiCullingProcess& process) {
  if (NiAVObject* active = GetActiveChild()) process.Cull(active);
}

void NiSwitchNode::LoadBinary(NiStream& stream) {
  NiNode::LoadBinary(stream);
  stream.Read(m_iIndex);
}

void NiSwitchNode::SaveBinary(NiStream& stream) {
  NiNode::SaveBinary(stream);
  stream.Write(m_iIndex);
}

bool NiSwitchNode::IsEqual(NiObject* other) {
  return NiNode::IsEqual(other) && m_iIndex == static_cast<NiSwitchNode*>(other)->m_iIndex;
}

void NiSwitchNode::GetViewerStrings(NiViewerStringsArray* strings) {
  NiNode::GetViewerStrings(strings);
  if (strings) strings->push_back(NiGetViewerString("m_iIndex", static_cast<int>(m_iIndex)));
}

NiObject* NiSwitchNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiSwitchNode;
  CopyMembers(clone, process);
  clone->m_iIndex = m_iIndex;
  // Cloning keeps the flags, whereas saving and loading does not.
  clone->m_usSwitchFlags = m_usSwitchFlags;
  return clone;
}
