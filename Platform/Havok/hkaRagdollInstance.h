#pragma once
// hkaRagdollInstance: a ragdoll: its rigid bodies and constraints, the
// skeleton of its bones and the body of each bone. A rig file's instance
// belongs to the file; one made for a character (the copy constructor of
// the members) holds counted references to what it names.

#include <vector>

#include "Platform/Havok/hkaSkeleton.h"

class hkpConstraintInstance;
class hkpRigidBody;

class hkaRagdollInstance : public hkReferencedObject {
 public:
  hkaRagdollInstance() = default;
  hkaRagdollInstance(const std::vector<hkReferencedObject*>& rigidBodies,
                     const std::vector<hkReferencedObject*>& constraints, hkaSkeleton* skeleton,
                     const std::vector<int32_t>& boneToRigidBodyMap);
  ~hkaRagdollInstance() override;

  void Read(hkxMemberReader& reader);

  // A ragdoll over live bodies (hkaRagdollUtils::createRagdollInstance):
  // body i is bone i's, constraint i - 1 joins bone i to its parent. It
  // holds references on the skeleton and the constraints; the bodies belong
  // to their wrappers, which outlive the instance.
  hkaRagdollInstance(const std::vector<hkpRigidBody*>& bodies, const std::vector<hkpConstraintInstance*>& constraints,
                     hkaSkeleton* skeleton);
  int getNumBones() const { return int(m_bodies.size()); }
  hkpRigidBody* getRigidBodyOfBone(int bone) const {
    return bone >= 0 && size_t(bone) < m_bodies.size() ? m_bodies[size_t(bone)] : nullptr;
  }
  // Bone's constraint to its parent (null for the root).
  hkpConstraintInstance* getConstraintOfBone(int bone) const {
    return bone >= 1 && size_t(bone - 1) < m_constraintInstances.size() ? m_constraintInstances[size_t(bone - 1)]
                                                                         : nullptr;
  }
  int getBoneIndexOfRigidBody(const hkpRigidBody* body) const;
  const hkaSkeleton* getSkeleton() const { return m_skeleton; }
  // The bodies' model-space pose (worldFromModel: the model's place in the
  // kit world) and the bodies placed at one.
  void getPoseModelSpace(std::vector<hkQsTransform>& pose, const hkQsTransform& worldFromModel) const;
  void setPoseModelSpace(const std::vector<hkQsTransform>& pose, const hkQsTransform& worldFromModel);

  std::vector<hkpRigidBody*> m_bodies;
  std::vector<hkpConstraintInstance*> m_constraintInstances;

  std::vector<hkReferencedObject*> m_rigidBodies;
  std::vector<hkReferencedObject*> m_constraints;
  hkaSkeleton* m_skeleton = nullptr;
  std::vector<int32_t> m_boneToRigidBodyMap;

 private:
  bool m_counted = false;
};
