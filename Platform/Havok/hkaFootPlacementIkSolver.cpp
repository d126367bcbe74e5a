/*
 * Corrects one leg per call: a ray finds the ground at the ankle, its offset from the animation's
 * ground is eased, and the two-joint solver moves the ankle by the weighted result.
 * m_currentOffset and m_currentWeight carry over between calls, so each leg needs its own solver,
 * and the gains apply per call, not per second.
 */
#include "Platform/Havok/hkaFootPlacementIkSolver.h"

#include "Platform/Havok/hkaIkPoseMath.h"
#include "Platform/Havok/hkaTwoJointsIkSolver.h"

using namespace hkaIkMath;

void hkaFootPlacementIkSolver::doFootPlacement(const Input& input, Output& output, hkaPose& pose) {
  output = Output();
  const hkaSkeleton* skeleton = pose.getSkeleton();
  const int count = skeleton != nullptr ? skeleton->getNumBones() : 0;
  if (m_setup.m_ankleIndex < 0 || m_setup.m_ankleIndex >= count) return;
  const std::vector<hkQsTransform>& model = pose.getSyncedPoseModelSpace();
  const hkVector4 ankleMS = model[size_t(m_setup.m_ankleIndex)].m_translation;
  hkQsTransform ankle;
  ankle.m_translation = ankleMS;
  const hkVector4 ankleWS = hkQsMul(input.m_worldFromModel, ankle).m_translation;
  const hkVector4 up = Normalized(m_setup.m_worldUpDirectionWS);
  // With 0.5 up and 0.8 down the ray is 1.3 long; ground 0.1 below the ankle is met at fraction
  // 0.6 / 1.3, about 0.46.
  const hkVector4 from = Add(ankleWS, Scale(up, m_setup.m_raycastDistanceUp));
  const hkVector4 to = Sub(ankleWS, Scale(up, m_setup.m_raycastDistanceDown));
  float fraction = 1.0f;
  hkVector4 normal{0.0f, 0.0f, 1.0f, 0.0f};
  const bool hit = input.m_raycastInterface != nullptr &&
                   input.m_raycastInterface->castRay(from, to, input.m_collisionFilterInfo, fraction, normal);
  output.m_hitSomething = hit;
  // The ground's offset along up from where the animation puts it.
  float wanted = 0.0f;
  if (hit) {
    const hkVector4 ground = Add(from, Scale(Sub(to, from), fraction));
    hkQsTransform groundMS;
    groundMS.m_translation = {0.0f, 0.0f, m_setup.m_originalGroundHeightMS, 0.0f};
    const hkVector4 animationGround = hkQsMul(input.m_worldFromModel, groundMS).m_translation;
    wanted = Dot(Sub(ground, animationGround), up);
  }
  // Without a hit wanted is 0, so the offset eases back instead of jumping.
  const float gain = wanted > m_currentOffset ? input.m_groundAscendingGain : input.m_groundDescendingGain;
  m_currentOffset += (wanted - m_currentOffset) * gain;
  // At gain 0.5 the weight climbs 0.5, 0.75, 0.875 over successive hits.
  const float goal = input.m_footPlacementOn && hit ? 1.0f : 0.0f;
  m_currentWeight += (goal - m_currentWeight) * input.m_onOffGain;
  output.m_verticalError = m_currentOffset * m_currentWeight;
  // Tested after the easing, so a solver without hip or knee still reports its error.
  if (m_setup.m_hipIndex < 0 || m_setup.m_kneeIndex < 0 || output.m_verticalError == 0.0f) return;
  // The ankle moved along up (turned into model space) by the correction.
  const hkVector4 upMS = hkQuatRotate(hkQuatConjugate(input.m_worldFromModel.m_rotation), up);
  hkaTwoJointsIkSolver::Setup legs;
  legs.m_firstJointIdx = m_setup.m_hipIndex;
  legs.m_secondJointIdx = m_setup.m_kneeIndex;
  legs.m_endBoneIdx = m_setup.m_ankleIndex;
  legs.m_hingeAxisLS = m_setup.m_kneeAxisLS;
  // The error is a world distance: at scale 2, an error of 0.1 moves the ankle 0.05 in model
  // space.
  legs.m_endTargetMS = Add(ankleMS, Scale(upMS, output.m_verticalError / input.m_worldFromModel.m_scale.x));
  hkaTwoJointsIkSolver::solve(legs, pose);
}
