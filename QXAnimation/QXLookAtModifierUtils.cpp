/*
 * Turns a character's look chain and eye bones toward one point, working on a model-space copy of
 * the pose. ModifyInternal brings the target into model space, tests it against the cone around
 * the last chain bone, then runs ModifyBone over the chain in list order and over the eye bones
 * after it. The calls share the one model array, so a later bone starts from the turns already
 * made. Between frames only m_targetOutsideLimits and each bone's m_currentFwdAxisLS carry state.
 */
#include "QXAnimation/QXLookAtModifierUtils.h"

#include <algorithm>
#include <cmath>

#include "Platform/Havok/hkError.h"
#include "Platform/Havok/hkMonitorStream.h"
#include "Platform/Havok/hkaIkPoseMath.h"
#include "QXAnimation/QXLookAtModifier.h"
#include "QXAnimation/QXModifierRules.h"
#include "QXCore/QXMathConstants.h"

namespace QXLookAtModifierUtils {

namespace {


// arccos with dot products of 1 or more giving 0 and of -1 or less pi.
float LookAtAngle(float dot) { return dot >= 1.0f ? 0.0f : dot <= -1.0f ? 3.14159265f : std::acos(dot); }

}  // namespace

// Compares three model-space directions: rest, where the bone points before its own turn; current,
// last frame's smoothed direction; and goal, rest turned toward the target. The bone is turned
// from rest to a blend of current and goal. The answer is the goal's angle, not the smoothed one,
// so the sharing in ModifyInternal does not depend on the gains.
float ModifyBone(QXLookAtModifier& modifier, QXLookAtModifierBoneData& bone, const hkaSkeleton& skeleton,
                 std::vector<hkQsTransform>& model, bool looking, const hkVector4& target, float largestAngle) {
  using namespace hkaIkMath;
  if (bone.m_index < 0 || size_t(bone.m_index) >= model.size()) return 0.0f;
  const hkQsTransform m = model[size_t(bone.m_index)];
  const hkVector4 rest = Normalized(hkQuatRotate(m.m_rotation, bone.m_fwdAxisLS));
  const hkVector4 current = Normalized(hkQuatRotate(m.m_rotation, bone.m_currentFwdAxisLS));
  // A disabled bone, or any bone while not looking, keeps rest as its goal and so eases back
  // instead of snapping.
  hkVector4 goal = rest;
  float used = 0.0f;
  if (bone.m_enabled && looking) {
    const hkVector4 v = Normalized(Sub(target, m.m_translation));
    const hkVector4 cross = Cross(rest, v);
    const float length = hkVectorLength3(cross);
    // A target along the rest direction gives no axis to turn about.
    if (length > 1e-6f) {
      const hkVector4 axis = Scale(cross, 1.0f / length);
      // For a target 50 degrees off rest and a largestAngle of 30 degrees, used is 30 degrees and
      // the goal stops there.
      used = std::clamp(LookAtAngle(Dot(v, rest)), 0.0f, largestAngle);
      goal = Normalized(hkQuatRotate(AxisAngle(axis, used), rest));
    }
  }
  const float gain = looking ? (modifier.m_useBoneGains ? bone.m_onGain : modifier.m_onGain)
                             : (modifier.m_useBoneGains ? bone.m_offGain : modifier.m_offGain);
  // A gain of 0.05 at a 1/30 s step gives g = 0.05, so 95% of the current direction is kept; a
  // zero step holds it unchanged.
  const float g = QXModifierRules::GainFactor(gain, modifier.m_timeStep);
  const hkVector4 w = Normalized(Add(Scale(current, 1.0f - g), Scale(goal, g)));
  // Stored in the bone's own space, so next frame it follows the animated rotation. It uses m, the
  // rotation from before TurnBelow.
  bone.m_currentFwdAxisLS = Normalized(hkQuatRotate(hkQuatConjugate(m.m_rotation), w));
  const float theta = LookAtAngle(Dot(w, rest));
  const hkVector4 cross = Cross(rest, w);
  const float length = hkVectorLength3(cross);
  if (theta >= 0.001f && length > 1e-6f) TurnBelow(skeleton, model, bone.m_index, AxisAngle(Scale(cross, 1.0f / length), theta));
  return used;
}

void ModifyInternal(QXLookAtModifier& modifier, hkaPose& pose, hkbGeneratorOutput& output, const hkbContext* context) {
  using namespace hkaIkMath;
  hkMonitorStream::TimerScope timer("TtQXLookAtModifier");
  const int32_t n = QXModifierRules::PoseTrackBones(output);
  if (modifier.m_bones.empty()) return;
  const QXLookAtModifierBoneData& last = modifier.m_bones.back();
  const hkaSkeleton& skeleton = *pose.getSkeleton();
  // The last bone's transform defines the cone, so its index must be good before anything else
  // runs.
  if (last.m_index < 0 || last.m_index >= n || last.m_index >= skeleton.getNumBones()) return;
  hkMonitorStream::TimerScope modification("LtDoModification");
  hkMonitorStream::TimerBegin("StDetermineLookatTarget");
  std::vector<hkQsTransform> model = pose.getSyncedPoseModelSpace();

  const hkVector4 world = modifier.m_lookAtCamera
                              ? hkVector4{modifier.m_lookAtCameraX, modifier.m_lookAtCameraY, modifier.m_lookAtCameraZ, 0}
                              : modifier.m_targetLocation;
  // The pose is in model space, so the world point is moved there before any angle is measured.
  const hkVector4 target = QXModifierRules::TransformPoint(hkQsInverse(output.m_worldFromModel), world);
  float angle = 0.0f;
  hkVector4 goal = target;
  if (!modifier.m_lookAtTarget) {
    modifier.m_targetOutsideLimits = false;
  } else {
    const float limit = modifier.m_limitAngleDegrees * QXMath::kDegreesToRadians;
    const hkQsTransform& m = model[size_t(last.m_index)];
    const hkVector4 forward = Normalized(hkQuatRotate(m.m_rotation, last.m_fwdAxisLS));
    const hkVector4 toTarget = Sub(target, m.m_translation);
    const float distance = hkVectorLength3(toTarget);
    const hkVector4 u = Normalized(toTarget);
    angle = LookAtAngle(Dot(u, forward));
    // Between the limit and limit plus threshold neither branch runs and the flag keeps its value.
    // With limit 90 and threshold 10, a target at 101 degrees counts as outside, stays so at 95
    // and is inside again at 90.
    if (angle <= limit) {
      modifier.m_targetOutsideLimits = false;
    } else if (angle > limit + modifier.m_limitAngleThresholdDegrees * QXMath::kDegreesToRadians) {
      // The flag still holds last frame's state here, so the event goes out only on the change
      // from inside to outside.
      if (!modifier.m_targetOutsideLimits && modifier.m_targetOutOfLimitEvent.m_id != -1) {
        if (context != nullptr)
          QXModifierRules::RaiseEvent(*context, modifier.m_targetOutOfLimitEvent, &modifier);
        else
          hkRaiseMessage(hkError::kWarning, -1, "QXLookAtModifierUtils::modifyInternal - ignoring target outside limits event",
                         __FILE__, __LINE__);
      }
      modifier.m_targetOutsideLimits = true;
    }
    if (modifier.m_targetOutsideLimits && !modifier.m_continueLookOutsideOfLimit) {
      angle = 0.0f;
    } else if (modifier.m_targetOutsideLimits) {
      // Toward the cone's edge on the target's side.
      const hkVector4 side = Normalized(Cross(forward, {0, 0, 1, 0}));
      // For a forward of +Y, side is +X; a target on that side gives a negative turn about +Z,
      // which swings +Y toward +X.
      const float turn = Dot(side, u) >= 0.0f ? -limit : limit;
      // The height is dropped, so the edge goal lies level with the last bone, at the target's
      // distance.
      const hkVector4 level = Normalized({forward.x, forward.y, 0, 0});
      goal = Add(m.m_translation, Scale(Normalized(hkQuatRotate(AxisAngle({0, 0, 1, 0}, turn), level)), distance));
      angle = limit;
    }
  }
  hkMonitorStream::TimerEnd();

  hkMonitorStream::TimerBegin("StApplyLookat");
  const bool looking = modifier.m_lookAtTarget && (!modifier.m_targetOutsideLimits || modifier.m_continueLookOutsideOfLimit);
  int32_t sharing = 0;
  for (const QXLookAtModifierBoneData& bone : modifier.m_bones)
    if (bone.m_enabled && bone.m_index < n) ++sharing;
  float share = sharing > 0 ? angle / float(sharing) : 0.0f;
  int32_t processed = 0, remaining = sharing;
  for (QXLookAtModifierBoneData& bone : modifier.m_bones) {
    if (bone.m_index >= n) continue;
    const bool lastShare = bone.m_enabled && processed == sharing - 1;
    const float limit = bone.m_limitAngleDegrees * QXMath::kDegreesToRadians;
    // An angle of 60 degrees over three bones gives a share of 20. If the first is limited to 10,
    // 50 remain and the share becomes 25. The last enabled bone is held only by its own limit, so
    // it can take up what the others left.
    const float largest = lastShare ? limit : std::min(limit, share);
    const float used = ModifyBone(modifier, bone, skeleton, model, looking, goal, largest);
    if (bone.m_enabled && !lastShare) {
      angle -= used;
      ++processed;
      --remaining;
      share = remaining > 0 ? angle / float(remaining) : 0.0f;
    }
  }
  // Eye bones aim at the target itself, not at the cone's edge.
  for (QXLookAtModifierBoneData& bone : modifier.m_eyeBones)
    if (bone.m_index < n)
      ModifyBone(modifier, bone, skeleton, model, looking, target, bone.m_limitAngleDegrees * QXMath::kDegreesToRadians);
  hkMonitorStream::TimerEnd();

  hkMonitorStream::TimerBegin("StCopyPose");
  // The edited model-space pose must be set first, because CopyPoseToOutput reads the local
  // transforms derived from it.
  pose.setPoseModelSpace(model);
  QXModifierRules::CopyPoseToOutput(pose, n, output);
  hkMonitorStream::TimerEnd();
}

}  // namespace QXLookAtModifierUtils
