/*
 * Implements a generator that wraps a single child and hands activation, updates, events, timing
 * and pose generation straight to it. The iState and priority are only stored here and offered for
 * variable binding; no method in this file acts on them. The child may be missing, so each
 * forwarding method has an answer of its own for that case.
 */
#include "QXAnimation/QXiStateTaggingGenerator.h"

#include "Platform/Havok/hkMonitorStream.h"

void QXiStateTaggingGenerator::Read(hkxMemberReader& reader) {
  hkbGenerator::Read(reader);
  m_pDefaultGenerator = reader.Link<hkbGenerator>("pDefaultGenerator");
  reader.Int32("iStateToSetAs", m_iStateToSetAs);
  reader.Int32("iPriority", m_iPriority);
  // Set after the base class has read its members, so the bit holds whatever the base read left in
  // m_userData. Clone does the same after CopyNodeBase.
  m_userData |= 1;
}

void QXiStateTaggingGenerator::GetChildren(uint32_t /*flags*/, std::vector<hkbNode*>& out) const {
  if (m_pDefaultGenerator != nullptr) out.push_back(m_pDefaultGenerator);
}

void QXiStateTaggingGenerator::Activate(hkbContext& context) {
  if (m_pDefaultGenerator != nullptr) m_pDefaultGenerator->Activate(context);
}
void QXiStateTaggingGenerator::Deactivate(hkbContext& context) {
  if (m_pDefaultGenerator != nullptr) m_pDefaultGenerator->Deactivate(context);
}
void QXiStateTaggingGenerator::Update(hkbContext& context, float timestep) {
  if (m_pDefaultGenerator != nullptr) m_pDefaultGenerator->Update(context, timestep);
}
void QXiStateTaggingGenerator::HandleEvent(hkbContext& context, const hkbEvent& event) {
  if (m_pDefaultGenerator != nullptr) m_pDefaultGenerator->HandleEvent(context, event);
}
float QXiStateTaggingGenerator::GetTimeUntilEvent(const hkbContext& context) const {
  // Without a child the answer is the largest finite float, so a caller looking for the earliest
  // event never picks this node.
  return m_pDefaultGenerator != nullptr ? m_pDefaultGenerator->GetTimeUntilEvent(context) : 3.4028235e38f;
}

void QXiStateTaggingGenerator::GetSyncInfo(const hkbContext& context, hkbGeneratorSyncInfo& info) const {
  // Cleared first, so a caller's reused struct keeps no old cycle when there is no child.
  info = {};
  if (m_pDefaultGenerator != nullptr) m_pDefaultGenerator->GetSyncInfo(context, info);
}

void QXiStateTaggingGenerator::Generate(hkbContext& context, hkbGeneratorOutput& output) {
  hkMonitorStream::TimerScope timer("TtQXiStateTaggingGenerator::generate");
  if (m_pDefaultGenerator != nullptr) m_pDefaultGenerator->Generate(context, output);
  else output.Clear();
}

bool QXiStateTaggingGenerator::IsValid(const hkbCharacter* /*character*/, std::string& error) const {
  if (m_pDefaultGenerator != nullptr) return true;
  error = "Default Generator not set.";
  return false;
}

hkbNode* QXiStateTaggingGenerator::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXiStateTaggingGenerator();
  cloner.Own(copy);
  copy->CopyNodeBase(*this);
  copy->m_userData |= 1;
  // The child goes through the cloner too, so the copy refers to the child's clone. The cast is
  // unchecked and relies on a generator being cloned as a generator.
  copy->m_pDefaultGenerator = static_cast<hkbGenerator*>(cloner.CloneChild(m_pDefaultGenerator));
  copy->m_iStateToSetAs = m_iStateToSetAs;
  copy->m_iPriority = m_iPriority;
  return copy;
}

hkbNode::BoundMember QXiStateTaggingGenerator::FindBoundMember(const std::string& path) {
  // The result points into this node, so it is good only while the node lives. A path that matches
  // neither name gives an empty BoundMember.
  if (path == "iStateToSetAs") return {&m_iStateToSetAs, BoundMember::INT32, false};
  if (path == "iPriority") return {&m_iPriority, BoundMember::INT32, false};
  return {};
}
