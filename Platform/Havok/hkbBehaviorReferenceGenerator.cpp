/*
 * Links a behaviour graph into the node tree as a single optional child. Read takes in the graph's
 * name but no graph, so the node has no child until SetBehavior supplies one.
 */
#include "Platform/Havok/hkbBehaviorReferenceGenerator.h"

hkbBehaviorReferenceGenerator::~hkbBehaviorReferenceGenerator() { SetBehavior(nullptr); }

int hkbBehaviorReferenceGenerator::GetMaxNumChildren(uint32_t flags) const {
  // Has to make the same test as GetChildren, so that the count matches the list.
  return (flags & FLAG_IGNORE_REFERENCED_BEHAVIORS) == 0 && m_behavior != nullptr ? 1 : 0;
}

void hkbBehaviorReferenceGenerator::GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const {
  if ((flags & FLAG_IGNORE_REFERENCED_BEHAVIORS) == 0 && m_behavior != nullptr) out.push_back(m_behavior);
}

void hkbBehaviorReferenceGenerator::Read(hkxMemberReader& reader) {
  hkbGenerator::Read(reader);
  reader.String("behaviorName", m_behaviorName);
  // The file's user data word says nothing about this load's link.
  m_userData = 0;
}

void hkbBehaviorReferenceGenerator::SetBehavior(hkbBehaviorGraph* graph) {
  hkAssignReference(m_behavior, graph);
}
