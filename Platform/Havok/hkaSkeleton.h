#pragma once
// hkaSkeleton: a rig's bones (names, parents and reference pose) and its
// float slots, as a rig file holds it.

#include <string>
#include <vector>

#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkxMemberReader.h"

class hkaSkeleton : public hkReferencedObject {
 public:
  void Read(hkxMemberReader& reader);
  // The bone of the name (case-insensitive), -1 when there is none.
  int FindBone(const std::string& name) const;

  std::string m_name;
  std::vector<std::string> m_bones;
  std::vector<int16_t> m_parentIndices;  // one per bone, -1 for a root
  // One local transform per bone (identity for bones the file gives none).
  std::vector<hkQsTransform> m_referencePose;
  // Names of the float slots ("type:target:extra"), one per float track.
  std::vector<std::string> m_floatSlots;
};
