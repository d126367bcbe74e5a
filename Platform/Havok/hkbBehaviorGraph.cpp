/*
 * Handles the graph's teardown, child listing, reading and clone lookup. The root generator and
 * data are plain links, while the symbol maps and cloned objects are counted and released here.
 */
#include "Platform/Havok/hkbBehaviorGraph.h"

hkbBehaviorGraph::~hkbBehaviorGraph() {
  for (hkReferencedObject* object : m_clonedObjects) object->removeReference();
  SetEventIdMap(nullptr);
  SetVariableIdMap(nullptr);
  SetAttributeIdMap(nullptr);
  SetCharacterPropertyIdMap(nullptr);
}

// The root is the only child, and this count must agree with what GetChildren appends.
int hkbBehaviorGraph::GetMaxNumChildren(uint32_t /*flags*/) const { return m_rootGenerator != nullptr ? 1 : 0; }

void hkbBehaviorGraph::GetChildren(uint32_t /*flags*/, std::vector<hkbNode*>& out) const {
  if (m_rootGenerator != nullptr) out.push_back(m_rootGenerator);
}

void hkbBehaviorGraph::Read(hkxMemberReader& reader) {
  hkbGenerator::Read(reader);
  m_rootGenerator = reader.Link<hkbGenerator>("rootGenerator");
  m_data = reader.Link<hkbBehaviorGraphData>("data");
  reader.Int8("variableMode", m_variableMode);
}

hkbNode* hkbBehaviorGraph::GetCloneOf(const hkbNode* templateNode) const {
  if (templateNode == nullptr) return nullptr;
  const auto found = m_clones.find(templateNode);
  return found != m_clones.end() ? found->second : const_cast<hkbNode*>(templateNode);
}
