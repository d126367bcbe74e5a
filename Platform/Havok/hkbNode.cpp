/*
 * Reads the members shared by nodes and moves values between a node's bound members and the
 * graph's variables. Both directions go through hkbCopyBoundVariables, which asks a lookup
 * function for the member at each binding's path, finds the variable's word and converts between
 * the two by the member's kind. Bindings that cannot be resolved are skipped, so one bad path or
 * index does not stop the rest.
 */
#include "Platform/Havok/hkbNode.h"

#include <cstring>

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbVariableBindingSet.h"

// The set is counted, so clearing it gives up this node's reference.
hkbNode::~hkbNode() { SetVariableBindingSet(nullptr); }

void hkbNode::SetVariableBindingSet(hkbVariableBindingSet* set) { hkAssignReference(m_variableBindingSet, set); }

void hkbNode::Read(hkxMemberReader& reader) {
  reader.String("name", m_name);
  reader.UInt32("userData", m_userData);
  reader.Int16("id", m_id);
  SetVariableBindingSet(reader.Link<hkbVariableBindingSet>("variableBindingSet"));
}

namespace {

// The word of a binding's variable in the character's graph, null outside it.
int32_t* BoundVariableWord(hkbBehaviorGraph& graph, int32_t localIndex) {
  const hkbSymbolIdMap* map = graph.GetVariableIdMap();
  // A binding stores an index local to its file; without a map that index is used as the global
  // one.
  const int32_t global = map != nullptr ? map->GetGlobal(localIndex) : localIndex;
  if (global < 0 || size_t(global) >= graph.m_variableValueSet.size()) return nullptr;
  return &graph.m_variableValueSet[size_t(global)];
}

void CopyBinding(hkbBehaviorGraph& graph, const hkbNode::BoundMember& member, int32_t& word, bool toVariable) {
  switch (member.m_kind) {
    case hkbNode::BoundMember::BOOL: {
      bool& value = *static_cast<bool*>(member.m_address);
      if (toVariable) word = value ? 1 : 0;
      else value = word != 0;
      break;
    }
    case hkbNode::BoundMember::INT8: {
      int8_t& value = *static_cast<int8_t*>(member.m_address);
      // Widening to the word keeps the sign, while the way back keeps the low 8 bits: a word of
      // 300 gives 44.
      if (toVariable) word = value;
      else value = int8_t(word);
      break;
    }
    case hkbNode::BoundMember::INT16: {
      int16_t& value = *static_cast<int16_t*>(member.m_address);
      if (toVariable) word = value;
      else value = int16_t(word);
      break;
    }
    case hkbNode::BoundMember::INT32:
      if (toVariable) word = *static_cast<int32_t*>(member.m_address);
      else *static_cast<int32_t*>(member.m_address) = word;
      break;
    case hkbNode::BoundMember::REAL:
      // The word holds the float's bit pattern, not a converted number: 1.0f is stored as
      // 1065353216. Copying the bytes avoids reading one type through a pointer to another.
      if (toVariable) std::memcpy(&word, member.m_address, sizeof(word));
      else std::memcpy(member.m_address, &word, sizeof(word));
      break;
    case hkbNode::BoundMember::VECTOR4: {
      // A vector variable's word holds the index of its value.
      if (word < 0 || size_t(word) >= graph.m_quadVariableValues.size()) break;
      // The word itself is left as it is in both directions, since it is the index; only the
      // vector it points at is read or written.
      hkVector4& quad = graph.m_quadVariableValues[size_t(word)];
      float* value = static_cast<float*>(member.m_address);
      if (toVariable) quad = {value[0], value[1], value[2], value[3]};
      else {
        value[0] = quad.x;
        value[1] = quad.y;
        value[2] = quad.z;
        value[3] = quad.w;
      }
      break;
    }
    case hkbNode::BoundMember::NONE: break;
  }
}

}  // namespace

void hkbCopyBoundVariables(hkbVariableBindingSet* set, hkbBehaviorGraph& graph, bool toVariables,
                           const std::function<hkbNode::BoundMember(const std::string&)>& find) {
  if (set == nullptr) return;
  for (const hkbVariableBindingSet::Binding& binding : set->m_bindings) {
    const hkbNode::BoundMember member = find(binding.m_memberPath);
    if (member.m_kind == hkbNode::BoundMember::NONE || member.m_address == nullptr) continue;
    // Inputs are not written back, so a node cannot overwrite a variable it only reads.
    if (toVariables && !member.m_output) continue;
    if (int32_t* word = BoundVariableWord(graph, binding.m_variableIndex)) CopyBinding(graph, member, *word, toVariables);
  }
}

void hkbNode::CopyVariablesToMembers(hkbBehaviorGraph& graph) {
  // FindBoundMember is virtual, so each node kind decides which paths it answers.
  hkbCopyBoundVariables(m_variableBindingSet, graph, false, [this](const std::string& path) { return FindBoundMember(path); });
}

void hkbNode::CopyMembersToVariables(hkbBehaviorGraph& graph) {
  hkbCopyBoundVariables(m_variableBindingSet, graph, true, [this](const std::string& path) { return FindBoundMember(path); });
}
