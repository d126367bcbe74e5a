#pragma once
// hkaRagdollInstance: a ragdoll: its rigid bodies and constraints, the
// skeleton of its bones and the body of each bone. A rig file's instance
// belongs to the file; one made for a character (the copy constructor of
// the members) holds counted references to what it names.

#include <vector>

#include "Platform/Havok/hkaSkeleton.h"

class hkaRagdollInstance : public hkReferencedObject {
 public:
  hkaRagdollInstance() = default;
  hkaRagdollInstance(const std::vector<hkReferencedObject*>& rigidBodies,
                     const std::vector<hkReferencedObject*>& constraints, hkaSkeleton* skeleton,
                     const std::vector<int32_t>& boneToRigidBodyMap);
  ~hkaRagdollInstance() override;

  void Read(hkxMemberReader& reader);

  std::vector<hkReferencedObject*> m_rigidBodies;
  std::vector<hkReferencedObject*> m_constraints;
  hkaSkeleton* m_skeleton = nullptr;
  std::vector<int32_t> m_boneToRigidBodyMap;

 private:
  bool m_counted = false;
};
