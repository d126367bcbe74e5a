/*
 * Builds ragdolls from loose bodies and constraints by treating the constraints as child-to-parent
 * links of a tree. ParentsOf derives that tree and rejects input that is not one; the public
 * functions run it as a check first and then again for its tables. The skeleton builder numbers
 * the bodies parents first, and the instance builder finds the bodies again by bone name, so both
 * need the same names in the same order as the bodies.
 */
#include "Platform/Havok/hkaRagdollUtils.h"

#include <algorithm>
#include <functional>

#include "Platform/Havok/hkError.h"
#include "Platform/Havok/hkQsTransformMath.h"
#include "Platform/Havok/hkRotationQuaternion.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "Platform/Havok/hkpRigidBody.h"

namespace hkaRagdollUtils {

namespace {

constexpr char kFile[] = "Platform/Havok/hkaRagdollUtils.cpp";

// Compares by pointer. An entity outside the list, such as a null one, gives -1, which makes
// ParentsOf reject the constraint.
int IndexOf(const std::vector<hkpRigidBody*>& bodies, const hkpEntity* entity) {
  for (size_t i = 0; i < bodies.size(); ++i)
    if (bodies[i] == entity) return int(i);
  return -1;
}

void Warn(const char* text) { hkRaiseMessage(hkError::kWarning, -1, text, kFile, __LINE__); }

// The parent body of every body (-1: none), or false after reporting why not.
bool ParentsOf(const std::vector<hkpRigidBody*>& bodies, const std::vector<hkpConstraintInstance*>& constraints,
               std::vector<int>& parents, std::vector<hkpConstraintInstance*>& constraintOf) {
  // Both tables are indexed by body, not by bone, and start with every body as a root.
  parents.assign(bodies.size(), -1);
  constraintOf.assign(bodies.size(), nullptr);
  for (hkpConstraintInstance* constraint : constraints) {
    if (constraint == nullptr) continue;
    const int child = IndexOf(bodies, constraint->getEntityA());
    const int parent = IndexOf(bodies, constraint->getEntityB());
    if (child < 0 || parent < 0) {
      Warn("Ragdoll constraint joins a rigid body that is not part of the ragdoll.");
      return false;
    }
    if (constraintOf[size_t(child)] != nullptr) {
      // The same constraint listed twice is harmless and skipped; a different one would give the
      // body a second parent.
      if (constraintOf[size_t(child)] == constraint) continue;
      Warn("Ragdoll rigid body is the child of more than one constraint.");
      return false;
    }
    parents[size_t(child)] = parent;
    constraintOf[size_t(child)] = constraint;
  }
  // Bodies left without a parent are roots. Three bodies with one constraint leave two roots, so a
  // ragdoll in separate pieces fails here.
  int roots = 0;
  for (int parent : parents) roots += parent < 0 ? 1 : 0;
  if (roots != 1) {
    Warn("Ragdoll must have exactly one root rigid body.");
    return false;
  }
  // Every body reaches the root within as many steps as there are bodies.
  for (size_t i = 0; i < bodies.size(); ++i) {
    int at = int(i);
    size_t steps = 0;
    while (at >= 0 && steps <= bodies.size()) at = parents[size_t(at)], ++steps;
    // One root does not rule out a loop beside it. With three bodies where 1 and 2 are each
    // other's parent, body 0 is the only root, but the walk from 1 is still on a body after four
    // steps. A proper chain of three has left the tree after three.
    if (at >= 0) {
      Warn("Ragdoll constraints form a loop.");
      return false;
    }
  }
  return true;
}

hkQsTransform BodyTransform(const hkpRigidBody* body) {
  const hkTransform t = body->getTransform();
  hkQsTransform out;
  out.m_translation = t.m_translation;
  out.m_rotation = hkQuaternionFromRotation(t.m_rotation);
  return out;
}

}  // namespace

bool checkRagdollConstraints(const std::vector<hkpRigidBody*>& bodies,
                             const std::vector<hkpConstraintInstance*>& constraints) {
  if (bodies.empty()) return false;
  // Nulls are ruled out before ParentsOf runs, because a null entry would match a constraint's
  // null entity in IndexOf. An empty list fails without a warning.
  for (const hkpRigidBody* body : bodies) {
    if (body == nullptr) {
      Warn("Ragdoll holds a null rigid body.");
      return false;
    }
  }
  std::vector<int> parents;
  std::vector<hkpConstraintInstance*> constraintOf;
  return ParentsOf(bodies, constraints, parents, constraintOf);
}

hkaSkeleton* constructSkeletonForRagdoll(const std::vector<hkpRigidBody*>& bodies,
                                         const std::vector<hkpConstraintInstance*>& constraints,
                                         const std::vector<std::string>& names, std::vector<hkpRigidBody*>& order) {
  // Cleared before the checks, so order is empty whenever null is returned.
  order.clear();
  if (!checkRagdollConstraints(bodies, constraints) || names.size() != bodies.size()) return nullptr;
  std::vector<int> parents;
  std::vector<hkpConstraintInstance*> constraintOf;
  // The result can be ignored: the same input has just passed in checkRagdollConstraints.
  ParentsOf(bodies, constraints, parents, constraintOf);
  // Parents first: the root, then each body's children in the bodies' order.
  std::vector<int> boneOfBody(bodies.size(), -1);
  std::vector<int> visit;
  // visit maps bone to body and boneOfBody maps back. If body 2 is the root with children 0 and 3,
  // and 1 is a child of 0, visit is 2, 0, 1, 3 and boneOfBody is 1, 2, 0, 3. The recursion ends
  // because loops were rejected.
  std::function<void(int)> walk = [&](int body) {
    boneOfBody[size_t(body)] = int(visit.size());
    visit.push_back(body);
    for (size_t child = 0; child < bodies.size(); ++child)
      if (parents[child] == body) walk(int(child));
  };
  walk(int(std::find(parents.begin(), parents.end(), -1) - parents.begin()));
  auto* skeleton = new hkaSkeleton();
  for (int body : visit) {
    const int parent = parents[size_t(body)];
    order.push_back(bodies[size_t(body)]);
    skeleton->m_bones.push_back(names[size_t(body)]);
    // The parent was visited earlier, so its bone index is known and lower than this one, as
    // hkaSkeleton::localToModel needs.
    skeleton->m_parentIndices.push_back(int16_t(parent < 0 ? -1 : boneOfBody[size_t(parent)]));
    const hkQsTransform world = BodyTransform(bodies[size_t(body)]);
    // A parent at x = 1 and a child at x = 3, both unrotated, give the child a local x of 2. The
    // root keeps its world transform, so localToModel on this pose yields the bodies' world
    // transforms.
    skeleton->m_referencePose.push_back(
        parent < 0 ? world : hkQsMul(hkQsInverse(BodyTransform(bodies[size_t(parent)])), world));
    skeleton->m_lockTranslation.push_back(parent < 0 ? 0 : 1);
  }
  return skeleton;
}

hkaRagdollInstance* createRagdollInstance(hkaSkeleton* skeleton, const std::vector<hkpRigidBody*>& bodies,
                                          const std::vector<hkpConstraintInstance*>& constraints,
                                          const std::vector<std::string>& names) {
  if (skeleton == nullptr || names.size() != bodies.size() || !checkRagdollConstraints(bodies, constraints))
    return nullptr;
  std::vector<int> parents;
  std::vector<hkpConstraintInstance*> constraintOf;
  ParentsOf(bodies, constraints, parents, constraintOf);
  std::vector<hkpRigidBody*> boneBodies;
  std::vector<hkpConstraintInstance*> boneConstraints;
  for (int bone = 0; bone < skeleton->getNumBones(); ++bone) {
    int found = -1;
    // The match is exact in case and the first equal name wins. A body whose name no bone has is
    // left out of the instance.
    for (size_t i = 0; i < names.size() && found < 0; ++i)
      if (names[i] == skeleton->m_bones[size_t(bone)]) found = int(i);
    if (found < 0) return nullptr;
    boneBodies.push_back(bodies[size_t(found)]);
    // The root bone has no constraint, so bone 3's lands at index 2, where getConstraintOfBone
    // looks for it. This relies on bone 0 being the root body, as constructSkeletonForRagdoll
    // arranges.
    if (bone > 0) boneConstraints.push_back(constraintOf[size_t(found)]);
  }
  return new hkaRagdollInstance(boneBodies, boneConstraints, skeleton);
}

}  // namespace hkaRagdollUtils
