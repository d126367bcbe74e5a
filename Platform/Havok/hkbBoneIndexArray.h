#pragma once
// hkbBoneIndexArray: a list of bone indices (of the ragdoll or the
// animation skeleton, as the member that holds it says). Its values may be
// bound to behaviour variables, so a character's copy owns its own array then.

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkxMemberReader.h"

class hkbBoneIndexArray : public hkReferencedObject {
 public:
  void Read(hkxMemberReader& reader) { reader.Int16s("boneIndices", m_boneIndices); }

  std::vector<int16_t> m_boneIndices;
  // Whether a member is bound to a variable (the file's binding set).
  bool m_hasVariableBindings = false;
};
