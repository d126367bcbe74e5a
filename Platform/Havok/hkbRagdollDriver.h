#pragma once
// hkbRagdollDriver: drives a character's ragdoll from its animation. Holds
// the ragdoll instance (counted). A ragdoll taken from the rig starts out of
// the world and marked as the rig's.
//
// The drive maps the animation pose of a generator output onto the ragdoll
// skeleton (the setup's animation-to-ragdoll mapper) and moves the bodies
// towards it over a substep: keyframed bodies reach it, dynamic ones are
// pulled by the rigid-body controller's gains. The read-back after the step
// maps the simulated (dynamic) bodies back onto the animation bones of the
// output (the ragdoll-to-animation mapper); bones of keyframed bodies keep
// the animation. The character's world (its world-from-model) is placed in
// the kit world through the kit-from-world transform its owner sets.
// Called on the thread that steps the physics world.

#include <memory>
#include <vector>

#include "Platform/Havok/hkaRagdollInstance.h"

class hkaRagdollRigidBodyController;
class hkbGeneratorOutput;
struct hkbContext;

class hkbRagdollDriver : public hkReferencedObject {
 public:
  hkbRagdollDriver();
  ~hkbRagdollDriver() override;

  void SetRagdoll(hkaRagdollInstance* ragdoll);
  hkaRagdollInstance* GetRagdoll() const { return m_ragdoll; }

  // The character's world (the units and place of its world-from-model) in
  // the kit world: kit = kitFromWorld * world.
  void setKitFromWorld(const hkQsTransform& kitFromWorld) { m_kitFromWorld = kitFromWorld; }
  const hkQsTransform& getKitFromWorld() const { return m_kitFromWorld; }

  // Back to the start state: the cached poses freed, the kit-from-world
  // transform the identity, the counters cleared, the controller rebuilt
  // over the current ragdoll.
  void reset();
  // Moves the ragdoll towards the output's pose over seconds; with 0 the
  // bodies are placed at it at once (velocities zeroed). Nothing without a
  // character setup with its animation skeleton and animation-to-ragdoll mapper.
  void driveToPose(float seconds, const hkbContext& context, const hkbGeneratorOutput& output);
  // A substep without a target: keyframed bodies stop where they are, dynamic
  // bodies are left to the simulation.
  void stepWithoutTarget(float seconds, const hkbContext& context, const hkbGeneratorOutput& output);
  // Writes the simulated ragdoll into the output's pose (see above).
  void postPhysics(const hkbContext& context, hkbGeneratorOutput& output);

  // The ragdoll's model-space pose of the last drive (one per ragdoll bone).
  const std::vector<hkQsTransform>& getLastTargetPose() const { return m_ragdollPoseModel; }
  uint32_t getNumDrives() const { return m_numDrives; }
  uint32_t getNumPostPhysics() const { return m_numPostPhysics; }

  bool m_addRagdollToWorld = true;
  bool m_ragdollFromRig = false;

 private:
  // The output's local pose over the whole animation skeleton (bones past
  // the output's count take the character's local pose).
  void AnimationLocalPose(const hkbContext& context, const hkbGeneratorOutput& output,
                          std::vector<hkQsTransform>& local) const;
  // That pose and its model space.
  void AnimationModelPose(const hkbContext& context, const hkbGeneratorOutput& output,
                          std::vector<hkQsTransform>& local, std::vector<hkQsTransform>& model) const;
  hkQsTransform KitFromModel(const hkbGeneratorOutput& output) const;

  hkaRagdollInstance* m_ragdoll = nullptr;
  std::unique_ptr<hkaRagdollRigidBodyController> m_controller;
  hkQsTransform m_kitFromWorld;
  std::vector<hkQsTransform> m_animationPoseModel;
  std::vector<hkQsTransform> m_ragdollPoseModel;
  uint32_t m_numDrives = 0;
  uint32_t m_numPostPhysics = 0;
};
