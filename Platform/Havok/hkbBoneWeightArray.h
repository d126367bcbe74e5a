#pragma once
// hkbBoneWeightArray: one weight per bone of the animation skeleton (a bone
// counts as selected when its weight is above 0). Its values may be bound
// to behaviour variables ("boneWeights:3" is the weight of bone 3), so a
// character's copy owns its own array then.

#include <string>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkbNode.h"
#include "Platform/Havok/hkxMemberReader.h"

class hkbBehaviorGraph;
class hkbVariableBindingSet;

class hkbBoneWeightArray : public hkReferencedObject {
 public:
  ~hkbBoneWeightArray() override;
  void Read(hkxMemberReader& reader);

  // The weight a binding's path names, m_kind NONE outside the array.
  hkbNode::BoundMember FindBoundMember(const std::string& path);
  // The array's variable bindings (counted; null clears); whether it has any.
  void SetVariableBindingSet(hkbVariableBindingSet* set);
  hkbVariableBindingSet* GetVariableBindingSet() const { return m_variableBindingSet; }
  // Copies the bound variables of graph (the character's) into the weights.
  void CopyVariablesToMembers(hkbBehaviorGraph& graph);

  std::vector<float> m_boneWeights;
  // Whether a member is bound to a variable (the file's binding set).
  bool m_hasVariableBindings = false;

 private:
  hkbVariableBindingSet* m_variableBindingSet = nullptr;
};
