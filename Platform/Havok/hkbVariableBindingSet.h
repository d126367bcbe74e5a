#pragma once
// hkbVariableBindingSet: binds members of one node to behaviour variables by
// member path ("blendParameter", "boneWeights:3" for an array element).
// While the node runs its graph copies each bound variable into the member
// before the node updates, and each output member (a member the node marks
// as an output) back into its variable after. In .hkx files: parallel
// arrays of member paths and variable indices (the node's graph's local
// indices).

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkxMemberReader.h"

class hkbVariableBindingSet : public hkReferencedObject {
 public:
  struct Binding {
    std::string m_memberPath;
    int32_t m_variableIndex = -1;
  };

  void Read(hkxMemberReader& reader) {
    std::vector<std::string> paths;
    std::vector<float> unused;
    reader.Strings("memberPaths", paths);
    std::vector<int32_t> indices;
    if (const hkx::Value* value = reader.Get("variableIndices", hkx::kArray, hkx::kInt32))
      for (const hkx::Value& element : value->m_elements) indices.push_back(int32_t(element.m_int));
    // Paths and indices pair up; an unpaired tail is dropped.
    for (size_t i = 0; i < paths.size() && i < indices.size(); ++i) m_bindings.push_back({paths[i], indices[i]});
  }
  // Whether a binding names the member path.
  bool HasBinding(const std::string& path) const {
    for (const Binding& binding : m_bindings)
      if (binding.m_memberPath == path) return true;
    return false;
  }

  std::vector<Binding> m_bindings;
};
