/*
 * Eases a heading and a pitch angle towards a target and turns a chain of bones by them. Update
 * gathers what the frame needs (time step, target, bone chain), and Modify then works out the
 * angles and writes the turned pose. Update has to come first, because Modify takes m_timeStep,
 * m_hasTarget and m_boneChainIndices as it finds them. The two current offsets are the state that
 * lasts from frame to frame; Activate and Deactivate set them back to zero.
 */
#include "QXAnimation/QXDirectAtModifier.h"

#include <algorithm>
#include <cmath>

#include "Platform/Havok/hkMonitorStream.h"
#include "Platform/Havok/hkaIkPoseMath.h"
#include "Platform/Havok/hkaPose.h"
#include "Platform/Havok/hkbCharacter.h"
#include "QXAnimation/QXIDirectAtModifierSingleton.h"
#include "QXAnimation/QXModifierRules.h"
#include "QXCore/QXMathConstants.h"

namespace {


// Brings the difference of two atan2 results back into -pi to pi, so that the turn goes the short
// way round. Such a difference is at most 2 pi in size, so one correction is enough: 170 degrees
// minus -170 degrees is 340, which becomes -20.
float WrapDirectAtAngle(float angle) {
  if (angle < -QXMath::kPi) angle += 2 * QXMath::kPi;
  if (angle > QXMath::kPi) angle -= 2 * QXMath::kPi;
  return angle;
}

}  // namespace

void QXDirectAtModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  reader.Bool("directAtTarget", m_directAtTarget);
  reader.Int16("sourceBoneIndex", m_sourceBoneIndex);
  reader.Int16("startBoneIndex", m_startBoneIndex);
  reader.Int16("endBoneIndex", m_endBoneIndex);
  reader.Real("limitHeadingDegrees", m_limitHeadingDegrees);
  reader.Real("limitPitchDegrees", m_limitPitchDegrees);
  reader.Real("offsetHeadingDegrees", m_offsetHeadingDegrees);
  reader.Real("offsetPitchDegrees", m_offsetPitchDegrees);
  reader.Real("onGain", m_onGain);
  reader.Real("offGain", m_offGain);
  // The reader fills four floats starting at the given address, so hkVector4 has to keep x, y, z
  // and w next to each other in that order.
  reader.Vector4("targetLocation", &m_targetLocation.x);
  reader.UInt32("userInfo", m_userInfo);
  reader.Bool("directAtCamera", m_directAtCamera);
  reader.Real("directAtCameraX", m_directAtCameraX);
  reader.Real("directAtCameraY", m_directAtCameraY);
  reader.Real("directAtCameraZ", m_directAtCameraZ);
  reader.Bool("active", m_active);
  reader.Real("currentHeadingOffset", m_currentHeadingOffset);
  reader.Real("currentPitchOffset", m_currentPitchOffset);
  m_pSkeletonMemory = nullptr;
}

// Starting both offsets at zero makes the turn ease in from the unmodified pose instead of jumping
// to where an earlier activation or the loaded data left it.
void QXDirectAtModifier::Activate(hkbContext& /*context*/) {
  m_active = m_enable;
  m_currentHeadingOffset = 0;
  m_currentPitchOffset = 0;
}

void QXDirectAtModifier::Update(hkbContext& context, float timestep) {
  m_timeStep = timestep;
  // Restarted from the setting on each update, so that an answer the provider gave on an earlier
  // frame does not linger once it is withdrawn or leaves the flag alone.
  m_hasTarget = m_directAtTarget;
  if (QXIDirectAtModifierSingleton* provider = QXIDirectAtModifierSingleton::Get())
    provider->GetTarget(context, m_hasTarget, m_directAtTargetLocation, m_userInfo);
  // The chain is found anew each time because the start and end bones can be bound and so may
  // change while running. Without a skeleton the previous chain is kept.
  if (const hkaSkeleton* skeleton = QXModifierRules::AnimationSkeleton(context))
    m_boneChainIndices = QXModifierRules::BoneChain(*skeleton, m_startBoneIndex, m_endBoneIndex);
}

void QXDirectAtModifier::Deactivate(hkbContext& /*context*/) {
  m_active = false;
  m_timeStep = 0;
  m_currentHeadingOffset = 0;
  m_currentPitchOffset = 0;
  m_pSkeletonMemory = nullptr;
}

void QXDirectAtModifier::Modify(hkbContext& context, hkbGeneratorOutput& output) {
  hkMonitorStream::TimerScope timer("TtQXDirectAtModifier");
  using namespace hkaIkMath;
  const hkaSkeleton* skeleton = QXModifierRules::AnimationSkeleton(context);
  const int32_t n = QXModifierRules::PoseTrackBones(output);
  // Returning here also skips the smoothing below, so the current offsets stay frozen until the
  // character, the skeleton and both end bones are usable again.
  if (skeleton == nullptr || context.m_character == nullptr || m_startBoneIndex < 0 || m_endBoneIndex < 0 ||
      m_startBoneIndex >= n || m_endBoneIndex >= n)
    return;
  hkaPose pose(skeleton);
  pose.setPoseLocalSpace(output.m_pose);
  const hkQsTransform& character = context.m_character->m_worldFromModel;
  // A source bone outside the pose measures from the character's position.
  hkVector4 source = character.m_translation;
  // The bone's position is in model space and has to be moved into world space before it can be
  // compared with the target location.
  if (m_sourceBoneIndex >= 0 && m_sourceBoneIndex < n && m_sourceBoneIndex < skeleton->getNumBones())
    source = QXModifierRules::TransformPoint(output.m_worldFromModel,
                                             pose.getSyncedPoseModelSpace()[size_t(m_sourceBoneIndex)].m_translation);

  // Both the setting and the target answer must be true. Otherwise the goal angles stay zero and
  // the off gain is used, which lets the chain relax back to the incoming pose.
  const bool directing = m_directAtTarget && m_hasTarget;
  float heading = 0, pitch = 0, gain = m_offGain;
  if (directing) {
    const hkVector4 d = Normalized(Sub(m_directAtTargetLocation, source));
    const hkVector4 f = hkQuatRotate(character.m_rotation, {0, 1, 0, 0});
    const float q = std::sqrt(d.x * d.x + d.y * d.y);
    // The angle atan2(x, y) is zero along +y and grows towards +x, which is opposite to a
    // right-handed turn about +z. That is why the difference is negated below: facing +y with the
    // target along +x gives +90 degrees here and a heading of -90.
    const float headingDifference = WrapDirectAtAngle(std::atan2(d.x, d.y) - std::atan2(f.x, f.y));
    const float pitchDifference = WrapDirectAtAngle(std::atan2(d.z, q) - std::atan2(f.z, q));
    const float limitHeading = m_limitHeadingDegrees * QXMath::kDegreesToRadians;
    const float limitPitch = m_limitPitchDegrees * QXMath::kDegreesToRadians;
    // The offset is added after the limit, so the result may pass it: a difference of -120 degrees
    // with a limit of 90 and an offset of 20 gives 110. The limit must not be negative, since
    // std::clamp needs its low bound to be no greater than its high one.
    heading = std::clamp(-headingDifference, -limitHeading, limitHeading) + m_offsetHeadingDegrees * QXMath::kDegreesToRadians;
    pitch = std::clamp(pitchDifference, -limitPitch, limitPitch) + m_offsetPitchDegrees * QXMath::kDegreesToRadians;
    gain = m_onGain;
  }
  const float g = QXModifierRules::GainFactor(gain, m_timeStep);
  // Each call covers the fraction g of the way that is left. With g at 0.25 and a goal of 40
  // degrees, an offset of 0 goes to 10 and then to 17.5.
  m_currentHeadingOffset += g * (heading - m_currentHeadingOffset);
  m_currentPitchOffset += g * (pitch - m_currentPitchOffset);
  // Easing by a fraction does not land exactly on zero, so remainders below 0.01 radians (about
  // 0.57 degrees) are dropped, which lets the return below skip the pose work. This is not done
  // while directing, where a small angle can be the real goal.
  if (!directing) {
    if (std::fabs(m_currentHeadingOffset) < 0.01f) m_currentHeadingOffset = 0;
    if (std::fabs(m_currentPitchOffset) < 0.01f) m_currentPitchOffset = 0;
  }
  // The offsets are already up to date at this point, so the bound outputs stay current even when
  // the pose is left alone. The empty check also protects the division by the chain's size below.
  if ((m_currentHeadingOffset == 0 && m_currentPitchOffset == 0) || m_boneChainIndices.empty()) return;
  // The chain was found on update; a bone past the pose turns nothing.
  for (int16_t bone : m_boneChainIndices)
    if (bone < 0 || bone >= n || bone >= skeleton->getNumBones()) return;

  const hkVector4 up = QXModifierRules::WorldUp(context);
  // The pitch axis is at right angles to the model's forward axis +y and to up; with up along +z
  // the cross product gives +x.
  const hkVector4 side = Cross({0, 1, 0, 0}, up);
  const float count = float(m_boneChainIndices.size());
  // Each bone gets an equal part: a heading of 0.6 radians over three bones is 0.2 for each.
  const float headingShare = m_currentHeadingOffset / count, pitchShare = m_currentPitchOffset / count;
  // The conjugate of the parent's rotation brings both axes into the parent's space, where the
  // bone's local turn is expressed. Quaternion products do not commute, so swapping heading and
  // pitch would change the pose whenever both shares are non-zero.
  QXModifierRules::TurnChainLocal(pose, m_boneChainIndices, [&](const hkQuaternion& parent) {
    const hkQuaternion inverse = hkQuatConjugate(parent);
    const hkQuaternion turnHeading = AxisAngle(Normalized(hkQuatRotate(inverse, up)), headingShare);
    const hkQuaternion turnPitch = AxisAngle(Normalized(hkQuatRotate(inverse, side)), pitchShare);
    return hkQuatMul(turnHeading, turnPitch);
  });
  // The turns were made on the local pose object, so the output changes only here; every earlier
  // return leaves it as it came in.
  QXModifierRules::CopyPoseToOutput(pose, n, output);
}

// The current offsets and the last target are copied too, so a copy made in the middle of a turn
// goes on from the same angles.
hkbNode* QXDirectAtModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXDirectAtModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_directAtTarget = m_directAtTarget;
  copy->m_sourceBoneIndex = m_sourceBoneIndex;
  copy->m_startBoneIndex = m_startBoneIndex;
  copy->m_endBoneIndex = m_endBoneIndex;
  copy->m_limitHeadingDegrees = m_limitHeadingDegrees;
  copy->m_limitPitchDegrees = m_limitPitchDegrees;
  copy->m_offsetHeadingDegrees = m_offsetHeadingDegrees;
  copy->m_offsetPitchDegrees = m_offsetPitchDegrees;
  copy->m_onGain = m_onGain;
  copy->m_offGain = m_offGain;
  copy->m_targetLocation = m_targetLocation;
  copy->m_userInfo = m_userInfo;
  copy->m_directAtCamera = m_directAtCamera;
  copy->m_directAtCameraX = m_directAtCameraX;
  copy->m_directAtCameraY = m_directAtCameraY;
  copy->m_directAtCameraZ = m_directAtCameraZ;
  copy->m_active = m_active;
  copy->m_currentHeadingOffset = m_currentHeadingOffset;
  copy->m_currentPitchOffset = m_currentPitchOffset;
  copy->m_timeStep = m_timeStep;
  copy->m_hasTarget = m_hasTarget;
  copy->m_directAtTargetLocation = m_directAtTargetLocation;
  // The skeleton memory stays null and the chain is found on the copy's update.
  return copy;
}

// The tag beside each address states the member's type, so changing a field's type means changing
// its tag here as well. The userInfo value is loaded by Read but has no entry, so asking for it
// gives the empty result.
hkbNode::BoundMember QXDirectAtModifier::FindBoundMember(const std::string& path) {
  if (path == "directAtTarget") return {&m_directAtTarget, BoundMember::BOOL, false};
  if (path == "sourceBoneIndex") return {&m_sourceBoneIndex, BoundMember::INT16, false};
  if (path == "startBoneIndex") return {&m_startBoneIndex, BoundMember::INT16, false};
  if (path == "endBoneIndex") return {&m_endBoneIndex, BoundMember::INT16, false};
  if (path == "limitHeadingDegrees") return {&m_limitHeadingDegrees, BoundMember::REAL, false};
  if (path == "limitPitchDegrees") return {&m_limitPitchDegrees, BoundMember::REAL, false};
  if (path == "offsetHeadingDegrees") return {&m_offsetHeadingDegrees, BoundMember::REAL, false};
  if (path == "offsetPitchDegrees") return {&m_offsetPitchDegrees, BoundMember::REAL, false};
  if (path == "onGain") return {&m_onGain, BoundMember::REAL, false};
  if (path == "offGain") return {&m_offGain, BoundMember::REAL, false};
  if (path == "targetLocation") return {&m_targetLocation, BoundMember::VECTOR4, false};
  if (path == "directAtCamera") return {&m_directAtCamera, BoundMember::BOOL, false};
  if (path == "directAtCameraX") return {&m_directAtCameraX, BoundMember::REAL, false};
  if (path == "directAtCameraY") return {&m_directAtCameraY, BoundMember::REAL, false};
  if (path == "directAtCameraZ") return {&m_directAtCameraZ, BoundMember::REAL, false};
  if (path == "active") return {&m_active, BoundMember::BOOL, true};
  if (path == "currentHeadingOffset") return {&m_currentHeadingOffset, BoundMember::REAL, true};
  if (path == "currentPitchOffset") return {&m_currentPitchOffset, BoundMember::REAL, true};
  return {};
}
