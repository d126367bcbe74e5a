#pragma once
// hkaSkeleton: a rig's bones (names and parents), as a rig file holds it.

#include <string>
#include <vector>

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
};
