/*
 * Lifts a limb out of the ground by pitching its first bone. Update only stores the time step;
 * Modify does the work on the pose: it moves the bones into world space, casts a ray past each,
 * takes the one with the deepest hit and turns that into a target angle. m_currentAngle carries
 * the eased pitch from one Modify to the next, and Activate starts it again at 0.
 */
#include "QXAnimation/QXLimbIKModifier.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Platform/Havok/hkMonitorStream.h"
#include "Platform/Havok/hkaIkPoseMath.h"
#include "Platform/Havok/hkaPose.h"
#include "QXAnimation/QXILimbIKModifierSingleton.h"
#include "QXAnimation/QXModifierRules.h"

void QXLimbIKModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  reader.Real("limitAngleDegrees", m_limitAngleDegrees);
  reader.Int16("startBoneIndex", m_startBoneIndex);
  reader.Int16("endBoneIndex", m_endBoneIndex);
  reader.Real("gain", m_gain);
  reader.Real("boneRadius", m_boneRadius);
  reader.Real("castOffset", m_castOffset);
  m_pSkeletonMemory = nullptr;
}

float QXLimbIKModifier::GetPhysicsToWorldScale() {
  QXILimbIKModifierSingleton* instance = QXILimbIKModifierSingleton::Get();
  return instance != nullptr ? instance->GetPhysicsToWorldScale() : 1.0f;
}

void QXLimbIKModifier::Activate(hkbContext& /*context*/) { m_currentAngle = 0; }

// Kept for Modify, which is not passed a time step but needs one for the gain.
void QXLimbIKModifier::Update(hkbContext& /*context*/, float timestep) { m_timeStep = timestep; }

void QXLimbIKModifier::Deactivate(hkbContext& /*context*/) { m_timeStep = 0; }

void QXLimbIKModifier::Modify(hkbContext& context, hkbGeneratorOutput& output) {
  hkMonitorStream::TimerScope timer("TtQXLimbIKModifier");
  using namespace hkaIkMath;
  const hkaSkeleton* skeleton = QXModifierRules::AnimationSkeleton(context);
  const int32_t n = QXModifierRules::PoseTrackBones(output);
  // Both bone indexes must fit the pose track as well as the skeleton, as they index the model
  // pose below. The default of -1 fails the test, so an unset limb leaves the output untouched.
  const int a = m_startBoneIndex, b = m_endBoneIndex;
  // A limb ending before it starts has no bones to cast past.
  if (skeleton == nullptr || n <= 0 || a < 0 || b < 0 || a >= n || b >= n || b < a ||
      a >= skeleton->getNumBones() || b >= skeleton->getNumBones() || QXILimbIKModifierSingleton::Get() == nullptr)
    return;
  hkaPose pose(skeleton);
  pose.setPoseLocalSpace(output.m_pose);
  const std::vector<hkQsTransform>& model = pose.getSyncedPoseModelSpace();
  const hkQsTransform& w = output.m_worldFromModel;
  const hkVector4 up = QXModifierRules::WorldUp(context);

  const float scale = QXILimbIKModifierSingleton::Get()->GetPhysicsToWorldScale();
  const float offset = m_castOffset * scale;
  // The ray starts the offset above the bone and reaches the radius below it. With the default 3.0
  // and 0.8, scale 1 and up along z, a bone at z = 0 is cast from 3.0 down to -0.8, a length of
  // 3.8.
  const float length = offset + m_boneRadius * scale;
  const size_t count = size_t(b - a + 1);
  std::vector<hkVector4> positions(count), starts(count), ends(count);
  // Close to the largest float, so the first bone's ray replaces both corners of the box.
  constexpr float kBig = 3.40282e38f;
  hkVector4 boxMin{kBig, kBig, kBig, 0}, boxMax{-kBig, -kBig, -kBig, 0};
  for (size_t j = 0; j < count; ++j) {
    positions[j] = QXModifierRules::TransformPoint(w, model[size_t(a) + j].m_translation);
    starts[j] = positions[j];
    starts[j].z += offset;
    ends[j] = Sub(starts[j], Scale(up, length));
    // Starts feed the upper corner and ends the lower one, since the rays run downward.
    boxMax = {std::max(boxMax.x, starts[j].x), std::max(boxMax.y, starts[j].y), std::max(boxMax.z, starts[j].z), 0};
    boxMin = {std::min(boxMin.x, ends[j].x), std::min(boxMin.y, ends[j].y), std::min(boxMin.z, ends[j].z), 0};
  }

  QXLimbIKModifierCastInfo* rawCastInfo = nullptr;
  const bool cast = QXILimbIKModifierSingleton::Get()->CreateCastInfo(rawCastInfo, context, boxMin, boxMax);
  // Takes ownership before the result is tested, so an info handed out by a failed call is freed
  // too.
  std::unique_ptr<QXLimbIKModifierCastInfo> castInfo(rawCastInfo);
  if (!cast) return;

  float bestDepth = -kBig;
  bool found = false;
  hkVector4 end, hitPoint;
  for (size_t j = 0; j < count; ++j) {
    // Fetched again for each ray, as the instance can be withdrawn meanwhile; the hits found so
    // far still count.
    QXILimbIKModifierSingleton* instance = QXILimbIKModifierSingleton::Get();
    if (instance == nullptr) break;
    float fraction = 1.0f;
    hkVector4 normal;
    if (!instance->CastRay(castInfo.get(), starts[j], ends[j], fraction, normal)) continue;
    // In the example above, a hit at fraction 0.75 gives height 3.0 - 2.85 = 0.15 and depth 0.15 +
    // 0.8 = 0.95. The earlier a ray hits, the greater the depth.
    const float height = starts[j].z - fraction * length;
    const float depth = height - ends[j].z;
    // A strict comparison, so of equally deep bones the one nearest the start of the limb is kept.
    if (depth > bestDepth) {
      bestDepth = depth;
      found = true;
      end = ends[j];
      hitPoint = {positions[j].x, positions[j].y, height, 0};
    }
  }

  float target = 0.0f;
  if (found) {
    // The pivot is in model space, so the ray's end and the surface point are brought back there
    // before the angle is measured.
    const hkQsTransform inverse = hkQsInverse(w);
    const hkVector4 e = QXModifierRules::TransformPoint(inverse, end);
    const hkVector4 k = QXModifierRules::TransformPoint(inverse, hitPoint);
    const hkVector4& p = model[size_t(a)].m_translation;
    // The angle at the first bone between the direction to the ray's end and the direction to the
    // surface point above it.
    const float dot = Dot(Normalized(Sub(e, p)), Normalized(Sub(k, p)));
    // Rounding can push the dot product of two unit vectors just past 1 or -1, where acos would
    // return NaN.
    target = dot >= 1.0f ? 0.0f : dot <= -1.0f ? 3.14159265f : std::acos(dot);
    // Converts the limit to radians: 90 degrees becomes about 1.571.
    target = std::min(target, m_limitAngleDegrees * 0.017453292f);
  }
  // Leaves the pose alone only once the pitch has died out. With no hit but an angle left over,
  // the code goes on and eases the limb back.
  if (target == 0.0f && m_currentAngle == 0.0f) return;
  const float gain = QXModifierRules::GainFactor(m_gain, m_timeStep);
  // Covers a share of the remaining distance: with target 0.4 and a factor of 0.5, the angle goes
  // 0, 0.2, 0.3.
  m_currentAngle += gain * (target - m_currentAngle);
  // Easing by shares may never reach 0 exactly, so a small rest (under 0.01 radians, about 0.6
  // degrees) is dropped, which lets the early return above take effect.
  if (target == 0.0f && std::fabs(m_currentAngle) < 0.01f) m_currentAngle = 0.0f;

  // The chain from bone a to bone a: the limb's first bone alone.
  const std::vector<int16_t> chain = QXModifierRules::BoneChain(*skeleton, a, a);
  const float share = chain.empty() ? 0.0f : m_currentAngle / float(chain.size());
  // The conjugate undoes the rotation passed in as parent, so the fixed axis (-1, 0, 0) is
  // expressed in that parent's frame before the turn is applied.
  QXModifierRules::TurnChainLocal(pose, chain, [share](const hkQuaternion& parent) {
    const hkVector4 axis = Normalized(hkQuatRotate(hkQuatConjugate(parent), {-1, 0, 0, 0}));
    return AxisAngle(axis, share);
  });
  QXModifierRules::CopyPoseToOutput(pose, n, output);
}

// Catches only indexes left at -1; Modify checks the range against the actual skeleton and pose.
bool QXLimbIKModifier::IsValid(const hkbCharacter* /*character*/, std::string& error) const {
  if (m_startBoneIndex == -1) {
    error = "The QXLimbIKModifier requires that the start bone has a valid index.";
    return false;
  }
  if (m_endBoneIndex == -1) {
    error = "The QXLimbIKModifier requires that the end bone has a valid index.";
    return false;
  }
  return true;
}

// Run-time state is copied as well, so a pitch in progress carries over until the copy is
// activated.
hkbNode* QXLimbIKModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXLimbIKModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_limitAngleDegrees = m_limitAngleDegrees;
  copy->m_currentAngle = m_currentAngle;
  copy->m_startBoneIndex = m_startBoneIndex;
  copy->m_endBoneIndex = m_endBoneIndex;
  copy->m_gain = m_gain;
  copy->m_boneRadius = m_boneRadius;
  copy->m_castOffset = m_castOffset;
  copy->m_timeStep = m_timeStep;
  copy->m_pSkeletonMemory = nullptr;
  return copy;
}

hkbNode::BoundMember QXLimbIKModifier::FindBoundMember(const std::string& path) {
  if (path == "limitAngleDegrees") return {&m_limitAngleDegrees, BoundMember::REAL, false};
  if (path == "startBoneIndex") return {&m_startBoneIndex, BoundMember::INT16, false};
  if (path == "endBoneIndex") return {&m_endBoneIndex, BoundMember::INT16, false};
  if (path == "gain") return {&m_gain, BoundMember::REAL, false};
  if (path == "boneRadius") return {&m_boneRadius, BoundMember::REAL, false};
  if (path == "castOffset") return {&m_castOffset, BoundMember::REAL, false};
  return {};
}
