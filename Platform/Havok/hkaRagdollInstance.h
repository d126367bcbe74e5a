#pragma once
// hkaRagdollInstance: a ragdoll: its rigid bodies and constraints, the
// skeleton of its bones and the body of each bone. A rig file's instance
// belongs to the file; one made for a character (the copy constructor of
// the members) holds counted references to what it names.

#include <vector>

#include "Platform/Havok/hkaSkeleton.h"

class hkpConstraintInstance;
class hkpRigidBody;
class hkpWorld;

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

  // The number of bodies the ragdoll has: its live bodies, or, for a rig's
  // ragdoll not yet given any, the bodies its file names.
  // A ragdoll whose file lists no bodies has one per bone of its skeleton.
  int getNumRigidBodies() const {
    if (!m_bodies.empty()) return int(m_bodies.size());
    if (!m_rigidBodies.empty()) return int(m_rigidBodies.size());
    return m_skeleton != nullptr ? m_skeleton->getNumBones() : 0;
  }
  // Puts body (not owned, as the others) in place of the ragdoll's body of
  // index (the list grows to hold it).
  void replaceRigidBody(int index, hkpRigidBody* body);
  // Puts constraint in place of the ragdoll's constraint of index (constraint
  // index joins body index + 1 to its parent), moving the references.
  void replaceConstraint(int index, hkpConstraintInstance* constraint);
  hkpConstraintInstance* getConstraint(int index) const {
    return index >= 0 && size_t(index) < m_constraintInstances.size() ? m_constraintInstances[size_t(index)] : nullptr;
  }
  // The world of the root body, or null: the ragdoll is in a world when its root is.
  hkpWorld* getWorld() const;
  // Adds every body, then every constraint, to world (those in another world
  // leave it first); updateFilter asks the filter again for each body's pairs.
  void addToWorld(hkpWorld* world, bool updateFilter);
  // Takes every constraint, then every body, out of the world it is in.
  void removeFromWorld();

  std::vector<hkpRigidBody*> m_bodies;
  std::vector<hkpConstraintInstance*> m_constraintInstances;

  std::vector<hkReferencedObject*> m_rigidBodies;
  std::vector<hkReferencedObject*> m_constraints;
  hkaSkeleton* m_skeleton = nullptr;
  std::vector<int32_t> m_boneToRigidBodyMap;

 private:
  bool m_counted = false;
};
