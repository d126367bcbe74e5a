#pragma once
// hkbBoneWeightArray: one weight per bone of the animation skeleton (a bone
// counts as selected when its weight is above 0). Its values may be bound
// to behaviour variables, so a character's copy owns its own array then.

#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkxMemberReader.h"

class hkbBoneWeightArray : public hkReferencedObject {
 public:
  void Read(hkxMemberReader& reader) { reader.Reals("boneWeights", m_boneWeights); }

  std::vector<float> m_boneWeights;
  // Whether a member is bound to a variable (the file's binding set).
  bool m_hasVariableBindings = false;
};
