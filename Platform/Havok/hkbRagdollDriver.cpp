/*
 * Carries poses between an animation skeleton and a ragdoll on both sides of a physics step.
 * Before the step, driveToPose or stepWithoutTarget sets up the bodies; after it, postPhysics
 * writes the simulated ones back into the generator output. Both directions place the model
 * through KitFromModel, so the kit-from-world transform has to be set before them and agree
 * between them. The rigid-body controller exists only while a ragdoll is set.
 */
#include "Platform/Havok/hkbRagdollDriver.h"

#include <algorithm>

#include "Platform/Havok/hkQsTransformMath.h"
#include "Platform/Havok/hkaRagdollRigidBodyController.h"
#include "Platform/Havok/hkaSkeletonMapper.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbGeneratorOutput.h"
#include "Platform/Havok/hkpRigidBody.h"

hkbRagdollDriver::hkbRagdollDriver() = default;

hkbRagdollDriver::~hkbRagdollDriver() { SetRagdoll(nullptr); }

void hkbRagdollDriver::SetRagdoll(hkaRagdollInstance* ragdoll) {
  // Setting the same ragdoll again keeps the running controller as it is.
  if (ragdoll == m_ragdoll) return;
  // The controller points at the instance: it goes before the instance may.
  m_controller.reset();
  hkAssignReference(m_ragdoll, ragdoll);
  if (m_ragdoll != nullptr) m_controller = std::make_unique<hkaRagdollRigidBodyController>(m_ragdoll);
}

void hkbRagdollDriver::reset() {
  // clear alone keeps the capacity; shrink_to_fit asks for the memory back.
  m_animationPoseModel.clear();
  m_animationPoseModel.shrink_to_fit();
  m_ragdollPoseModel.clear();
  m_ragdollPoseModel.shrink_to_fit();
  m_kitFromWorld = hkQsTransform();
  m_numDrives = 0;
  m_numPostPhysics = 0;
  m_controller.reset();
  if (m_ragdoll != nullptr) m_controller = std::make_unique<hkaRagdollRigidBodyController>(m_ragdoll);
}

// Read right to left: model to the character's world, then that world to the kit.
hkQsTransform hkbRagdollDriver::KitFromModel(const hkbGeneratorOutput& output) const {
  return hkQsMul(m_kitFromWorld, output.m_worldFromModel);
}

void hkbRagdollDriver::AnimationLocalPose(const hkbContext& context, const hkbGeneratorOutput& output,
                                          std::vector<hkQsTransform>& local) const {
  // The character, its setup and the skeleton are used unchecked here; driveToPose and postPhysics
  // test them first.
  const hkaSkeleton* skeleton = context.m_character->GetSetup()->GetAnimationSkeleton();
  local = context.m_character->m_localPose;
  local.resize(skeleton->m_bones.size());
  // The smallest of the three sizes bounds the copy: a bone count of 50, 60 poses and a 40-bone
  // skeleton copy 40. A negative count copies none, and the character's local pose stands.
  const size_t valid = std::min({size_t(std::max(output.m_boneCount, 0)), output.m_pose.size(), local.size()});
  // A bone past the end of the validity list counts as valid; only an explicit 0 keeps the
  // character's own transform.
  for (size_t i = 0; i < valid; ++i)
    if (i >= output.m_boneValid.size() || output.m_boneValid[i] != 0) local[i] = output.m_pose[i];
}

void hkbRagdollDriver::AnimationModelPose(const hkbContext& context, const hkbGeneratorOutput& output,
                                          std::vector<hkQsTransform>& local, std::vector<hkQsTransform>& model) const {
  AnimationLocalPose(context, output, local);
  context.m_character->GetSetup()->GetAnimationSkeleton()->localToModel(local, model);
}

void hkbRagdollDriver::driveToPose(float seconds, const hkbContext& context, const hkbGeneratorOutput& output) {
  const hkbCharacterSetup* setup = context.m_character != nullptr ? context.m_character->GetSetup() : nullptr;
  const hkaSkeletonMapper* mapper = setup != nullptr ? setup->GetAnimationToRagdollSkeletonMapper() : nullptr;
  if (m_ragdoll == nullptr || setup == nullptr || setup->GetAnimationSkeleton() == nullptr || mapper == nullptr) return;
  std::vector<hkQsTransform> local;
  AnimationModelPose(context, output, local, m_animationPoseModel);
  mapper->mapPose(m_animationPoseModel, m_ragdollPoseModel);
  // Forces one entry per ragdoll bone, whatever size the mapping left.
  m_ragdollPoseModel.resize(size_t(std::max(m_ragdoll->getNumBones(), 0)));
  const hkQsTransform kitFromModel = KitFromModel(output);
  ++m_numDrives;
  if (seconds <= 0.0f) {
    // A snap: the bodies stand at the pose, at rest.
    m_ragdoll->setPoseModelSpace(m_ragdollPoseModel, kitFromModel);
    for (int bone = 0; bone < m_ragdoll->getNumBones(); ++bone) {
      if (hkpRigidBody* body = m_ragdoll->getRigidBodyOfBone(bone)) {
        body->setLinearVelocity({});
        body->setAngularVelocity({});
      }
    }
    // The bodies were moved without the controller, so it starts afresh instead of carrying on
    // from earlier drives.
    if (m_controller != nullptr) m_controller->reinitialize();
    return;
  }
  if (m_controller != nullptr) m_controller->driveToPose(seconds, m_ragdollPoseModel, kitFromModel);
}

void hkbRagdollDriver::stepWithoutTarget(float /*seconds*/, const hkbContext& /*context*/,
                                         const hkbGeneratorOutput& /*output*/) {
  if (m_ragdoll == nullptr) return;
  for (int bone = 0; bone < m_ragdoll->getNumBones(); ++bone) {
    hkpRigidBody* body = m_ragdoll->getRigidBodyOfBone(bone);
    // A keyframed body goes on at its last velocity until told otherwise, so without this it would
    // drift past its last target.
    if (body == nullptr || body->getMotionType() != hkpMotionType::MOTION_KEYFRAMED) continue;
    body->setLinearVelocity({});
    body->setAngularVelocity({});
  }
  if (m_controller != nullptr) m_controller->reinitialize();
}

void hkbRagdollDriver::postPhysics(const hkbContext& context, hkbGeneratorOutput& output) {
  const hkbCharacterSetup* setup = context.m_character != nullptr ? context.m_character->GetSetup() : nullptr;
  const hkaSkeletonMapper* mapper = setup != nullptr ? setup->GetRagdollToAnimationSkeletonMapper() : nullptr;
  const hkaSkeleton* skeleton = setup != nullptr ? setup->GetAnimationSkeleton() : nullptr;
  if (m_ragdoll == nullptr || skeleton == nullptr || mapper == nullptr) return;
  ++m_numPostPhysics;
  // Every model transform is worked out below, parents first: the local
  // pose is all that is read of the animation.
  std::vector<hkQsTransform> local;
  AnimationLocalPose(context, output, local);
  std::vector<hkQsTransform> model(local.size());
  // The bones a simulated body carries take the body's place; the others
  // keep their local transform under their (possibly moved) parent. The
  // bodies' pose is read only when a simulated body carries a bone (keyframed
  // and fixed bodies follow the animation).
  std::vector<hkQsTransform> ragdollModel;
  bool ragdollRead = false;
  const size_t bodies = size_t(std::max(m_ragdoll->getNumBones(), 0));
  // Marks the animation bones whose model transform came from a body; the last pass over the
  // skeleton picks its direction by it.
  std::vector<uint8_t> simulated(model.size(), 0);
  for (const hkaSkeletonMapper::SimpleMapping& simple : mapper->m_mapping.m_simpleMappings) {
    // Bone A is the ragdoll's and bone B the animation's; a mapping outside either range is
    // skipped, as both index arrays below.
    if (simple.m_boneA < 0 || size_t(simple.m_boneA) >= bodies) continue;
    if (simple.m_boneB < 0 || size_t(simple.m_boneB) >= model.size()) continue;
    const hkpRigidBody* body = m_ragdoll->getRigidBodyOfBone(simple.m_boneA);
    if (body == nullptr) continue;
    const hkpMotionType type = body->getMotionType();
    if (type == hkpMotionType::MOTION_KEYFRAMED || type == hkpMotionType::MOTION_FIXED) continue;
    if (!ragdollRead) {
      m_ragdoll->getPoseModelSpace(ragdollModel, KitFromModel(output));
      ragdollRead = true;
    }
    model[size_t(simple.m_boneB)] = hkQsMul(ragdollModel[size_t(simple.m_boneA)], simple.m_aFromBTransform);
    simulated[size_t(simple.m_boneB)] = 1;
  }
  // Without a simulated bone the local pose stands as it is (the model
  // transforms would only be worked out to be dropped).
  for (size_t i = 0; ragdollRead && i < model.size(); ++i) {
    const int parent = skeleton->getParent(int(i));
    // Only a parent with a lower index has its model transform worked out already; any other bone
    // is treated as a root.
    const bool hasParent = parent >= 0 && size_t(parent) < i;
    if (simulated[i]) {
      // The body fixes the model transform, so the local one is derived from it. With translations
      // alone, a parent at 2 and a body at 5 give a local offset of 3; an unsimulated child with
      // local offset 1 then lands at 6.
      local[i] = hasParent ? hkQsMul(hkQsInverse(model[size_t(parent)]), model[i]) : model[i];
    } else {
      model[i] = hasParent ? hkQsMul(model[size_t(parent)], local[i]) : local[i];
    }
  }
  // The output's pose array is not grown: bones beyond its size are dropped.
  const size_t count = std::min(local.size(), output.m_pose.size());
  for (size_t i = 0; i < count; ++i) {
    output.m_pose[i] = local[i];
    // Bones that were invalid now hold the character's local transform or a body's, so they become
    // valid too.
    if (i < output.m_boneValid.size()) output.m_boneValid[i] = 1;
  }
  // Never lowers the count: 30 with 40 bones written becomes 40, while 50 stays 50.
  output.m_boneCount = std::max(output.m_boneCount, int32_t(count));
}
