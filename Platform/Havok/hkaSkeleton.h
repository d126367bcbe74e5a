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
  // One local transform per bone, local to the parent in the kit's units
  // (identity for bones the file gives none; a missing entry is the identity).
  std::vector<hkQsTransform> m_referencePose;
  // Names of the float slots ("type:target:extra"), one per float track.
  std::vector<std::string> m_floatSlots;
  // Translation locks, one per bone, set by skeletons built in code (ragdolls,
  // animation skeletons read from a scene graph); a missing entry is unlocked.
  std::vector<uint8_t> m_lockTranslation;  // set: the bone keeps its reference translation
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
