#pragma once
// hkaRagdollUtils: turns a set of rigid bodies and the constraints between
// them into a ragdoll: the check that they form one tree, the skeleton of
// that tree and the instance over it. A constraint joins its entity A (the
// child bone) to its entity B (the parent bone). Errors go to the kit's
// error reporter as warnings.

#include <string>
#include <vector>

#include "Platform/Havok/hkaRagdollInstance.h"

class hkpConstraintInstance;
class hkpRigidBody;

namespace hkaRagdollUtils {

// True when the constraints join the bodies into one tree: every body but
// one is the child of exactly one constraint, each constraint's bodies are
// among the bodies, and nothing loops.
bool checkRagdollConstraints(const std::vector<hkpRigidBody*>& bodies,
                             const std::vector<hkpConstraintInstance*>& constraints);

// A skeleton of one bone per body, parents first (the root, then depth first
// in the bodies' order), named by names (one per body). Each bone's
// reference pose is its body's transform relative to its parent's; all bones
// but the root keep their translation locked. Null when the check fails. The
// caller holds the one reference. order receives the bodies in bone order.
hkaSkeleton* constructSkeletonForRagdoll(const std::vector<hkpRigidBody*>& bodies,
                                         const std::vector<hkpConstraintInstance*>& constraints,
                                         const std::vector<std::string>& names, std::vector<hkpRigidBody*>& order);

// The instance over skeleton: bodies matched to bones by name (names as
// above), constraints in bone order. Null when a bone has no body.
hkaRagdollInstance* createRagdollInstance(hkaSkeleton* skeleton, const std::vector<hkpRigidBody*>& bodies,
                                          const std::vector<hkpConstraintInstance*>& constraints,
                                          const std::vector<std::string>& names);

}  // namespace hkaRagdollUtils
