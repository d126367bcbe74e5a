/*
 * Finds the direction from the bone's eye point to the target, pulls it back to the limit cone if
 * needed and turns the bone towards it by the gain; the bone's position stays.
 */
#include "Platform/Havok/hkaLookAtIkSolver.h"

#include <algorithm>
#include <cmath>

#include "Platform/Havok/hkaIkPoseMath.h"

using namespace hkaIkMath;

bool hkaLookAtIkSolver::solve(const Setup& setup, const hkVector4& targetMS, float gain, hkQsTransform& bone) {
  hkQsTransform eyeLocal;
  eyeLocal.m_translation = setup.m_eyePositionLS;
  const hkVector4 eye = hkQsMul(bone, eyeLocal).m_translation;
  hkVector4 wanted = Normalized(Sub(targetMS, eye));
  // A target at the eye gives no direction, so the bone is left as it is.
  if (hkVectorLength3(wanted) == 0.0f) return true;
  bool within = true;
  const hkVector4 limitAxis = Normalized(setup.m_limitAxisMS);
  const float angle = std::acos(std::clamp(Dot(wanted, limitAxis), -1.0f, 1.0f));
  if (angle > setup.m_limitAngle && hkVectorLength3(limitAxis) > 0.0f) {
    // Brought back onto the cone about the limit axis.
    const hkQuaternion back = RotationBetween(wanted, limitAxis);
    // At 90 degrees with a limit of 60, the part is (90 - 60) / 90, a third of the way back.
    wanted = hkQuatRotate(PartOf(back, (angle - setup.m_limitAngle) / angle), wanted);
    within = false;
  }
  const hkVector4 forward = hkQuatRotate(bone.m_rotation, setup.m_fwdLS);
  const hkQuaternion turn = PartOf(RotationBetween(forward, wanted), std::clamp(gain, 0.0f, 1.0f));
  bone.m_rotation = hkQuatNormalized(hkQuatMul(turn, bone.m_rotation));
  return within;
}
