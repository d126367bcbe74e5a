/*
 * Measures how far one bone of the generated pose has moved from the skeleton's reference pose and
 * leaves the result in three output members. Modify does the work from m_boneIndex and the
 * context's character; FindBoundMember exposes the index and the results to variable bindings.
 */
#include "QXAnimation/QXComputeAddBoneAnimModifier.h"

#include "Platform/Havok/hkMonitorStream.h"
#include "Platform/Havok/hkQsTransformMath.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbContext.h"

void QXComputeAddBoneAnimModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  reader.Int16("boneIndex", m_boneIndex);
  m_userData |= 1;
}

void QXComputeAddBoneAnimModifier::Modify(hkbContext& context, hkbGeneratorOutput& output) {
  hkMonitorStream::TimerScope timer("TtQXComputeAddBoneAnimModifier");
  const hkbCharacterSetup* setup = context.m_character != nullptr ? context.m_character->GetSetup() : nullptr;
  const hkaSkeleton* skeleton = setup != nullptr ? setup->GetAnimationSkeleton() : nullptr;
  // On this and the next early return the outputs keep their previous values; they are not reset.
  if (m_boneIndex == -1 || skeleton == nullptr) return;
  // An index past the skeleton or the pose reads nothing.
  const size_t bone = size_t(uint16_t(m_boneIndex));
  // A negative index wraps when cast to unsigned (-2 becomes 65534), so the sign is tested on the
  // member itself.
  if (m_boneIndex < 0 || bone >= skeleton->m_bones.size() || int32_t(bone) >= output.m_boneCount ||
      bone >= output.m_pose.size())
    return;
  const hkQsTransform& local = output.m_pose[bone];
  const hkQsTransform reference = bone < skeleton->m_referencePose.size() ? skeleton->m_referencePose[bone] : hkQsTransform();
  // The conjugate equals the inverse only for a unit quaternion, so the reference rotation must be
  // normalized.
  const hkQuaternion inverse = hkQuatConjugate(reference.m_rotation);
  const hkVector4 moved{local.m_translation.x - reference.m_translation.x, local.m_translation.y - reference.m_translation.y,
                        local.m_translation.z - reference.m_translation.z, 0.0f};
  // The offset is turned into the reference bone's own axes. With a reference at (1, 0, 0) turned
  // 90 degrees about z and the bone at (1, 2, 0), the offset (0, 2, 0) comes out as (2, 0, 0).
  m_translationLSOut = hkQuatRotate(inverse, moved);
  m_rotationLSOut = hkQuatMul(inverse, local.m_rotation);
  // A zero reference scale leaves the local scale as it is instead of dividing: 3 over 2 gives
  // 1.5, 3 over 0 gives 3.
  auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
  m_scaleLSOut = {divide(local.m_scale.x, reference.m_scale.x), divide(local.m_scale.y, reference.m_scale.y),
                  divide(local.m_scale.z, reference.m_scale.z), local.m_scale.w};
}

bool QXComputeAddBoneAnimModifier::IsValid(const hkbCharacter* /*character*/, std::string& error) const {
  if (m_boneIndex != -1) return true;
  error = "The QXComputeAddBoneAnimModifier requires that targeted bone has a valid index.";
  return false;
}

hkbNode* QXComputeAddBoneAnimModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXComputeAddBoneAnimModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_userData |= 1;
  copy->m_boneIndex = m_boneIndex;
  // The last results go along, so the copy holds them until its own Modify runs.
  copy->m_translationLSOut = m_translationLSOut;
  copy->m_rotationLSOut = m_rotationLSOut;
  copy->m_scaleLSOut = m_scaleLSOut;
  return copy;
}

hkbNode::BoundMember QXComputeAddBoneAnimModifier::FindBoundMember(const std::string& path) {
  // The last value is false for the index Modify reads and true for the three results it writes.
  // An unknown path gives an empty BoundMember.
  if (path == "boneIndex") return {&m_boneIndex, BoundMember::INT16, false};
  if (path == "translationLSOut") return {&m_translationLSOut, BoundMember::VECTOR4, true};
  if (path == "rotationLSOut") return {&m_rotationLSOut, BoundMember::VECTOR4, true};
  if (path == "scaleLSOut") return {&m_scaleLSOut, BoundMember::VECTOR4, true};
  return {};
}
