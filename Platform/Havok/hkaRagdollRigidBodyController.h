#pragma once
// hkaRagdollRigidBodyController: drives a ragdoll's bodies towards a pose.
// Keyframed bodies are given the velocities that reach the pose within the
// step; dynamic bodies are pulled towards it by the control data's gains,
// within its velocity limits, so the simulation still acts on them.

#include <vector>

#include "Platform/Havok/hkaRagdollInstance.h"

namespace hkaKeyFrameHierarchyUtility {
// The controller's gains and limits, in the kit's order (units per second,
// radians, metres).
struct ControlData {
  float m_hierarchyGain = 0.17f;
  float m_velocityDamping = 0.0f;
  float m_accelerationGain = 1.0f;
  float m_velocityGain = 0.6f;
  float m_positionGain = 0.05f;
  float m_positionMaxLinearVelocity = 14.0f;
  float m_positionMaxAngularVelocity = 18.0f;
  float m_snapGain = 0.1f;
  float m_snapMaxLinearVelocity = 3.0f;
  float m_snapMaxAngularVelocity = 0.3f;
  float m_snapMaxLinearDistance = 0.3f;
  float m_snapMaxAngularDistance = 1.0f;
};
static_assert(sizeof(ControlData) == 12 * sizeof(float));
}  // namespace hkaKeyFrameHierarchyUtility

class hkaRagdollRigidBodyController {
 public:
  // The instance must outlive the controller.
  explicit hkaRagdollRigidBodyController(hkaRagdollInstance* ragdoll);
  hkaKeyFrameHierarchyUtility::ControlData m_controlData;
  // Forgets the velocities of the last drive (after the ragdoll was placed).
  void reinitialize();
  // One step of seconds towards poseModel (one transform per ragdoll bone,
  // model space) with the model at worldFromModel in the kit world.
  void driveToPose(float seconds, const std::vector<hkQsTransform>& poseModel, const hkQsTransform& worldFromModel);
  hkaRagdollInstance* getRagdollInstance() const { return m_ragdoll; }

 private:
  hkaRagdollInstance* m_ragdoll;
  std::vector<hkQsTransform> m_previousTarget;
};
