#pragma once
// hkaSkeleton: a rig's bones (names and parents), as a rig file holds it.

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

  // Skeletons built in code (ragdolls, animation skeletons read from a scene
  // graph) also keep a rest pose and translation locks, one per bone; a rig
  // file's skeleton has neither, and a missing entry is the identity or unlocked.
  std::vector<hkQsTransform> m_referencePose;  // local to the parent, the kit's units
  std::vector<uint8_t> m_lockTranslation;      // set: the bone keeps its reference translation
  int getNumBones() const { return int(m_bones.size()); }
  hkQsTransform getReferenceTransform(int bone) const {
    return bone >= 0 && size_t(bone) < m_referencePose.size() ? m_referencePose[size_t(bone)] : hkQsTransform();
  }
  bool isTranslationLocked(int bone) const {
    return bone >= 0 && size_t(bone) < m_lockTranslation.size() && m_lockTranslation[size_t(bone)] != 0;
  }
  // The parent of bone, -1 for a root or a bone outside the skeleton.
  int getParent(int bone) const {
    return bone >= 0 && size_t(bone) < m_parentIndices.size() ? m_parentIndices[size_t(bone)] : -1;
  }
  // Model-space transforms of a local pose (one per bone; parents come first).
  void localToModel(const std::vector<hkQsTransform>& local, std::vector<hkQsTransform>& model) const;
  void modelToLocal(const std::vector<hkQsTransform>& model, std::vector<hkQsTransform>& local) const;
};
