/*
 * Steers the bodies of a ragdoll towards a pose by velocity alone. Each step brings a bone's
 * target to world space, compares it with where the body is now and divides the difference by the
 * step time. A keyframed body takes that velocity whole; other bodies get a blend of it with their
 * current motion. No body is placed directly, so the pose is only approached once the world is
 * stepped.
 */
#include "Platform/Havok/hkaRagdollRigidBodyController.h"

#include <cmath>

#include "Platform/Havok/hkQsTransformMath.h"
#include "Platform/Havok/hkpRigidBody.h"

namespace {

// Shortens v to limit and keeps its direction: (20, 0, 0) with a limit of 14 is scaled by 0.7 to
// (14, 0, 0).
hkVector4 Clamped(const hkVector4& v, float limit) {
  const float length = hkVectorLength3(v);
  if (length <= limit || length <= 0.0f) return v;
  const float scale = limit / length;
  return {v.x * scale, v.y * scale, v.z * scale, 0.0f};
}

// The angular velocity that turns from into to within seconds.
hkVector4 AngularVelocity(const hkQuaternion& from, const hkQuaternion& to, float seconds) {
  hkQuaternion delta = hkQuatMul(to, hkQuatConjugate(from));
  // A quaternion and its negative are the same rotation. A negative w means a turn of more than
  // 180 degrees, so the flip picks the short way round.
  if (delta.w < 0.0f) delta = {-delta.x, -delta.y, -delta.z, -delta.w};
  const float sine = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
  if (sine < 1e-6f) return {};
  // sine and w are the sine and cosine of half the angle. For a quarter turn both are 0.707, so
  // angle is 1.571, and over 0.5 seconds the speed is 3.14 radians per second.
  const float angle = 2.0f * std::atan2(sine, delta.w);
  const float scale = angle / (sine * seconds);
  return {delta.x * scale, delta.y * scale, delta.z * scale, 0.0f};
}

}  // namespace

hkaRagdollRigidBodyController::hkaRagdollRigidBodyController(hkaRagdollInstance* ragdoll) : m_ragdoll(ragdoll) {}

void hkaRagdollRigidBodyController::reinitialize() { m_previousTarget.clear(); }

void hkaRagdollRigidBodyController::driveToPose(float seconds, const std::vector<hkQsTransform>& poseModel,
                                                const hkQsTransform& worldFromModel) {
  // The time is a divisor below, so a zero step must leave here.
  if (m_ragdoll == nullptr || seconds <= 0.0f) return;
  const hkaKeyFrameHierarchyUtility::ControlData& c = m_controlData;
  for (int bone = 0; bone < m_ragdoll->getNumBones() && size_t(bone) < poseModel.size(); ++bone) {
    hkpRigidBody* body = m_ragdoll->getRigidBodyOfBone(bone);
    if (body == nullptr) continue;
    const hkQsTransform target = hkQsMul(worldFromModel, poseModel[size_t(bone)]);
    const hkVector4 position = body->getPosition();
    float rotation[4];
    body->getRotation(rotation);
    const hkQuaternion now{rotation[0], rotation[1], rotation[2], rotation[3]};
    const hkVector4 toTarget{target.m_translation.x - position.x, target.m_translation.y - position.y,
                             target.m_translation.z - position.z, 0.0f};
    hkVector4 linear{toTarget.x / seconds, toTarget.y / seconds, toTarget.z / seconds, 0.0f};
    hkVector4 angular = AngularVelocity(now, target.m_rotation, seconds);
    if (body->getMotionType() != hkpMotionType::MOTION_KEYFRAMED) {
      // Dynamic: keep part of the body's own motion and pull by the gains.
      const hkVector4 v = body->getLinearVelocity();
      const hkVector4 w = body->getAngularVelocity();
      // With the default gains keep is 0.4 and pull is 0.05 + 0.17 * 1 * 0.6 = 0.152. A resting
      // body 0.1 from its target needs a speed of 6 in a step of 1/60; it gets 0.912 from the pull
      // and 0.6 from the snap.
      const float keep = (1.0f - c.m_velocityDamping) * (1.0f - c.m_velocityGain);
      const float pull = c.m_positionGain + c.m_hierarchyGain * c.m_accelerationGain * c.m_velocityGain;
      linear = Clamped({v.x * keep + linear.x * pull, v.y * keep + linear.y * pull, v.z * keep + linear.z * pull, 0},
                       c.m_positionMaxLinearVelocity);
      angular = Clamped({w.x * keep + angular.x * pull, w.y * keep + angular.y * pull, w.z * keep + angular.z * pull, 0},
                        c.m_positionMaxAngularVelocity);
      // Snap a body that is close within the snap limits.
      if (hkVectorLength3(toTarget) < c.m_snapMaxLinearDistance) {
        const hkVector4 snap = Clamped({toTarget.x * c.m_snapGain / seconds, toTarget.y * c.m_snapGain / seconds,
                                        toTarget.z * c.m_snapGain / seconds, 0.0f},
                                       c.m_snapMaxLinearVelocity);
        // The snap comes on top of the clamped velocity, so the sum can pass
        // m_positionMaxLinearVelocity by up to m_snapMaxLinearVelocity.
        linear = {linear.x + snap.x, linear.y + snap.y, linear.z + snap.z, 0.0f};
      }
    }
    body->setLinearVelocity(linear);
    body->setAngularVelocity(angular);
    body->activate();
  }
  m_previousTarget = poseModel;
}
