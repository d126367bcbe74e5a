#pragma once
// QXModifierRules: what the studio's behaviour modifiers share: the gain
// factor of smoothing modifiers, raising an event property, the marker bits
// every constructor ORs into the node's user data, and the pose helpers of
// the modifiers that turn bones.

#include <cstdint>

#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbEventProperty.h"
#include "Platform/Havok/hkbGeneratorOutput.h"
#include "Platform/Havok/hkQsTransformMath.h"
#include "Platform/Havok/hkbNode.h"
#include "Platform/Havok/hkaPose.h"

namespace QXModifierRules {

// clamp(gain × timeStep × 30, 0, 1): gains are per 1/30 s step. A NaN gives 0.
float GainFactor(float gain, float timeStep);
// Raises the event (its id is the graph's, translated to the queue's) from
// sender into the context's queue, else the character's; nothing for id -1
// or without a queue. The event holds one more reference to the payload.
void RaiseEvent(const hkbContext& context, const hkbEventProperty& event, const hkbNode* sender);
// Whether a queued event (project id) is the node's event property.
bool IsEvent(const hkbContext& context, const hkbEventProperty& property, int32_t queuedId);

// The bones of the output's pose track a pose modifier may touch: the
// filled bones when the output has its pose track (three tracks or more),
// never more than the pose holds; 0 otherwise.
int32_t PoseTrackBones(const hkbGeneratorOutput& output);
// The character's animation skeleton, null when it has none.
const hkaSkeleton* AnimationSkeleton(const hkbContext& context);
// The character's up direction: its project's world up, else +Z.
hkVector4 WorldUp(const hkbContext& context);
// The point v of model space in the space transform leads to.
hkVector4 TransformPoint(const hkQsTransform& transform, const hkVector4& v);
// The bones of the chain from start down to end (start first); empty when
// end does not lie at or below start.
std::vector<int16_t> BoneChain(const hkaSkeleton& skeleton, int start, int end);
// Turns each chain bone's local rotation by the rotation turn gives for the
// model-space rotation of its parent (turn(Q) multiplies from the left);
// Q follows each bone's new local rotation down the chain.
template <class Turn>
void TurnChainLocal(hkaPose& pose, const std::vector<int16_t>& chain, Turn turn) {
  if (chain.empty()) return;
  const hkaSkeleton& skeleton = *pose.getSkeleton();
  const int parent = skeleton.getParent(chain.front());
  hkQuaternion q = parent >= 0 ? pose.getSyncedPoseModelSpace()[size_t(parent)].m_rotation : hkQuaternion();
  std::vector<hkQsTransform> local = pose.getSyncedPoseLocalSpace();
  for (int16_t bone : chain) {
    hkQsTransform& t = local[size_t(bone)];
    t.m_rotation = hkQuatNormalized(hkQuatMul(turn(q), t.m_rotation));
    q = hkQuatMul(q, t.m_rotation);
  }
  pose.setPoseLocalSpace(local);
}
// Copies the pose's local transforms of the first bones into the output's
// pose track and marks them set.
void CopyPoseToOutput(const hkaPose& pose, int32_t bones, hkbGeneratorOutput& output);

}  // namespace QXModifierRules
