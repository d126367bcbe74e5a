/*
 * Holds the bone weights and the binding set that can overwrite them from behaviour variables.
 * CopyVariablesToMembers hands the set to hkbCopyBoundVariables with FindBoundMember as the lookup
 * from path to weight.
 */
#include "Platform/Havok/hkbBoneWeightArray.h"

#include <cstdlib>

#include "Platform/Havok/hkbVariableBindingSet.h"

hkbBoneWeightArray::~hkbBoneWeightArray() { SetVariableBindingSet(nullptr); }

void hkbBoneWeightArray::Read(hkxMemberReader& reader) {
  SetVariableBindingSet(reader.Link<hkbVariableBindingSet>("variableBindingSet"));
  reader.Reals("boneWeights", m_boneWeights);
}

void hkbBoneWeightArray::SetVariableBindingSet(hkbVariableBindingSet* set) {
  hkAssignReference(m_variableBindingSet, set);
  m_hasVariableBindings = set != nullptr;
}

hkbNode::BoundMember hkbBoneWeightArray::FindBoundMember(const std::string& path) {
  static const std::string prefix = "boneWeights:";
  // The bare prefix is refused here because strtoul would read the empty rest as 0 and select bone
  // 0.
  if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size()) return {};
  char* end = nullptr;
  const unsigned long index = std::strtoul(path.c_str() + prefix.size(), &end, 10);
  if (end == nullptr || *end != '\0' || index >= m_boneWeights.size()) return {};
  // Points into the vector, so the result is stale once m_boneWeights is resized.
  return {&m_boneWeights[index], hkbNode::BoundMember::REAL, false};
}

void hkbBoneWeightArray::CopyVariablesToMembers(hkbBehaviorGraph& graph) {
  hkbCopyBoundVariables(m_variableBindingSet, graph, false,
                        [this](const std::string& path) { return FindBoundMember(path); });
}
