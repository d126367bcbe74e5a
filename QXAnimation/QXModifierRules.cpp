/*
 * Gives modifiers small helpers that keep no state of their own: smoothing factors, event raising
 * and matching, lookups through the context's character, and bone and pose access. The lookups
 * accept a context without a character, and the pose helpers bound their indices by the arrays
 * they touch.
 */
#include "QXAnimation/QXModifierRules.h"

#include <algorithm>

#include "Platform/Havok/hkbCharacter.h"

namespace QXModifierRules {

float GainFactor(float gain, float timeStep) {
  // A gain of 0.05 at a 1/60 s step gives 0.05 × 1/60 × 30 = 0.025.
  const float factor = gain * timeStep * 30.0f;
  // The test is negated because a NaN fails every comparison and must end up here too.
  if (!(factor > 0.0f)) return 0.0f;
  return std::min(factor, 1.0f);
}

void RaiseEvent(const hkbContext& context, const hkbEventProperty& event, const hkbNode* sender) {
  if (event.m_id == -1) return;
  context.RaiseLocalEvent(event.m_id, event.GetPayload(), sender);
}

bool IsEvent(const hkbContext& context, const hkbEventProperty& property, int32_t queuedId) {
  return property.m_id != -1 && context.ToGlobalEvent(property.m_id) == queuedId;
}

int32_t PoseTrackBones(const hkbGeneratorOutput& output) {
  if (output.m_numTracks < 3) return 0;
  // Bounded by both arrays, so a caller may index m_pose and m_boneValid with the same bone.
  return std::clamp(output.m_boneCount, 0, int32_t(std::min(output.m_pose.size(), output.m_boneValid.size())));
}

const hkaSkeleton* AnimationSkeleton(const hkbContext& context) {
  const hkbCharacterSetup* setup = context.m_character != nullptr ? context.m_character->GetSetup() : nullptr;
  return setup != nullptr ? setup->GetAnimationSkeleton() : nullptr;
}

hkVector4 WorldUp(const hkbContext& context) {
  const hkbProjectData* project = context.m_character != nullptr ? context.m_character->GetProjectData() : nullptr;
  if (project == nullptr) return {0, 0, 1, 0};
  return {project->m_worldUpWS[0], project->m_worldUpWS[1], project->m_worldUpWS[2], 0};
}

// Scales, then rotates, then translates: (1,0,0) with scale 2, no rotation and translation (5,0,0)
// gives (7,0,0).
hkVector4 TransformPoint(const hkQsTransform& transform, const hkVector4& v) {
  const hkVector4 scaled{v.x * transform.m_scale.x, v.y * transform.m_scale.y, v.z * transform.m_scale.z, 0.0f};
  const hkVector4 turned = hkQuatRotate(transform.m_rotation, scaled);
  return {transform.m_translation.x + turned.x, transform.m_translation.y + turned.y,
          transform.m_translation.z + turned.z, 0.0f};
}

std::vector<int16_t> BoneChain(const hkaSkeleton& skeleton, int start, int end) {
  std::vector<int16_t> chain;
  const int bones = skeleton.getNumBones();
  if (start < 0 || end < 0 || start >= bones || end >= bones) return chain;
  // Climbs from end, since a bone has one parent but may have many children. For parents 2→1→0,
  // start 0 and end 2 collect 2, 1, 0, and the reversal gives 0, 1, 2.
  for (int bone = end; bone >= 0; bone = skeleton.getParent(bone)) {
    chain.push_back(int16_t(bone));
    if (bone == start) {
      std::reverse(chain.begin(), chain.end());
      return chain;
    }
    if (chain.size() > size_t(bones)) break;  // a parent loop
  }
  // The climb passed the root, or looped, without meeting start, so the partial chain is dropped.
  chain.clear();
  return chain;
}

void CopyPoseToOutput(const hkaPose& pose, int32_t bones, hkbGeneratorOutput& output) {
  const std::vector<hkQsTransform>& local = pose.getSyncedPoseLocalSpace();
  for (int32_t i = 0; i < bones && size_t(i) < local.size() && size_t(i) < output.m_pose.size(); ++i) {
    output.m_pose[size_t(i)] = local[size_t(i)];
    output.m_boneValid[size_t(i)] = 1;
  }
}

}  // namespace QXModifierRules
