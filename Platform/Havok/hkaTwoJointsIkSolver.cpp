/*
 * Works on a model-space copy of the pose and writes it back only at the end, so an early return
 * leaves the pose as it was. The bend comes first because it changes where the end bone lies, and
 * the aim is computed from that new place.
 */
#include "Platform/Havok/hkaTwoJointsIkSolver.h"

#include <algorithm>
#include <cmath>

#include "Platform/Havok/hkaIkPoseMath.h"

using namespace hkaIkMath;

bool hkaTwoJointsIkSolver::solve(const Setup& setup, hkaPose& pose) {
  const hkaSkeleton* skeleton = pose.getSkeleton();
  const int count = skeleton != nullptr ? skeleton->getNumBones() : 0;
  const int a = setup.m_firstJointIdx, b = setup.m_secondJointIdx, c = setup.m_endBoneIdx;
  if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) return false;
  std::vector<hkQsTransform> model = pose.getSyncedPoseModelSpace();
  const hkVector4 pa = model[size_t(a)].m_translation, pb = model[size_t(b)].m_translation;
  const hkVector4 pc = model[size_t(c)].m_translation, target = setup.m_endTargetMS;
  const float upper = hkVectorLength3(Sub(pb, pa)), lower = hkVectorLength3(Sub(pc, pb));
  // A zero-length bone has no direction and would make the division below one by zero.
  if (upper <= 0.0f || lower <= 0.0f) return false;
  // 1. The second joint: the angle between the bones that gives the reach.
  const float reach = std::clamp(hkVectorLength3(Sub(target, pa)), std::fabs(upper - lower) + 1e-4f,
                                 upper + lower - 1e-4f);
  // Law of cosines for the angle between the bones at the second joint: bones of 1 and 1 with a
  // reach of 1 give 0.5, or 60 degrees.
  const float cosWanted = std::clamp((upper * upper + lower * lower - reach * reach) / (2.0f * upper * lower), -1.0f, 1.0f);
  const hkVector4 toFirst = Normalized(Sub(pa, pb)), toEnd = Normalized(Sub(pc, pb));
  const float now = std::acos(std::clamp(Dot(toFirst, toEnd), -1.0f, 1.0f));
  hkVector4 axis = Cross(toFirst, toEnd);
  // A straight or fully folded chain has no bend plane of its own, so the hinge axis, turned into
  // model space, gives it.
  if (hkVectorLength3(axis) < 1e-6f) axis = hkQuatRotate(model[size_t(b)].m_rotation, setup.m_hingeAxisLS);
  axis = Normalized(axis);
  if (hkVectorLength3(axis) > 0.0f) {
    const float turn = (std::acos(cosWanted) - now) * std::clamp(setup.m_secondJointIkGain, 0.0f, 1.0f);
    TurnBelow(*skeleton, model, b, AxisAngle(axis, turn));
  }
  // 2. The first joint: the chain's end towards the target.
  const hkQuaternion aim = RotationBetween(Sub(model[size_t(c)].m_translation, pa), Sub(target, pa));
  TurnBelow(*skeleton, model, a, PartOf(aim, std::clamp(setup.m_firstJointIkGain, 0.0f, 1.0f)));
  pose.setPoseModelSpace(model);
  return true;
}
