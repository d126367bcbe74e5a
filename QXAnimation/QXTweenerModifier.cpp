/*
 * Blends the character's world transform from its value at activation to a fixed target. Activate
 * captures the start and clears the clock, Update advances it, and HandleChildSyncInfo supplies
 * the duration that Modify divides by. Modify computes each result from the stored start and not
 * from the previous output, so errors don't build up over steps.
 */
#include "QXAnimation/QXTweenerModifier.h"

#include <algorithm>
#include <cmath>

#include "Platform/Havok/hkMonitorStream.h"
#include "Platform/Havok/hkbCharacter.h"

void QXTweenerModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  reader.Bool("tweenPosition", m_tweenPosition);
  reader.Bool("tweenRotation", m_tweenRotation);
  reader.Bool("useTweenDuration", m_useTweenDuration);
  reader.Real("tweenDuration", m_tweenDuration);
  reader.Vector4("targetPosition", &m_targetPosition.x);
  // Seeded with the current rotation, so components the reader leaves unwritten keep their value.
  float rotation[4] = {m_targetRotation.x, m_targetRotation.y, m_targetRotation.z, m_targetRotation.w};
  reader.Vector4("targetRotation", rotation);
  m_targetRotation = {rotation[0], rotation[1], rotation[2], rotation[3]};
}

void QXTweenerModifier::Activate(hkbContext& context) {
  // Without a character the start transform keeps whatever it held before.
  if (context.m_character != nullptr) m_startTransform = context.m_character->m_worldFromModel;
  m_time = 0;
  // Zero means not known yet: Modify stays at the start until HandleChildSyncInfo sets a duration.
  m_duration = 0;
}

void QXTweenerModifier::Update(hkbContext& /*context*/, float timestep) { m_time += timestep; }

void QXTweenerModifier::HandleChildSyncInfo(hkbContext& /*context*/, const hkbGeneratorSyncInfo& info) {
  // The fixed duration takes precedence. Otherwise one cycle is the inverse of the frequency, so
  // 0.5 cycles per second gives 2 seconds. A zero frequency leaves the last duration in place,
  // avoiding a division by zero.
  if (m_useTweenDuration)
    m_duration = m_tweenDuration;
  else if (info.m_baseFrequency != 0.0f)
    m_duration = 1.0f / info.m_baseFrequency;
}

void QXTweenerModifier::Modify(hkbContext& /*context*/, hkbGeneratorOutput& output) {
  hkMonitorStream::TimerScope timer("TtQXTweenerModifier");
  // Fraction of the way to the target: 0.5 s into 2 s gives 0.25. The clamp holds the character at
  // the target once the time has run out.
  const float t = m_duration == 0.0f ? 0.0f : std::clamp(m_time / m_duration, 0.0f, 1.0f);
  if (m_tweenPosition) {
    const hkVector4& a = m_startTransform.m_translation;
    const hkVector4& b = m_targetPosition;
    output.m_worldFromModel.m_translation = {(1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y, (1 - t) * a.z + t * b.z,
                                             (1 - t) * a.w + t * b.w};
  }
  if (m_tweenRotation) {
    const hkQuaternion& a = m_startTransform.m_rotation;
    const hkQuaternion& b = m_targetRotation;
    // Along the shorter way: the target's sign follows the start's hemisphere.
    const float s = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0.0f ? -1.0f : 1.0f;
    const hkQuaternion blend{(1 - t) * a.x + t * s * b.x, (1 - t) * a.y + t * s * b.y, (1 - t) * a.z + t * s * b.z,
                             (1 - t) * a.w + t * s * b.w};
    // A linear blend of two unit quaternions is shorter than one between its ends, about 0.707
    // halfway between perpendicular ones, so it is scaled back to unit length. The test below
    // keeps a zero blend from being divided by its length.
    const float length = std::sqrt(blend.x * blend.x + blend.y * blend.y + blend.z * blend.z + blend.w * blend.w);
    output.m_worldFromModel.m_rotation =
        length > 0.0f ? hkQuaternion{blend.x / length, blend.y / length, blend.z / length, blend.w / length}
                      : hkQuaternion{0, 0, 0, 0};
  }
}

hkbNode* QXTweenerModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXTweenerModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_tweenPosition = m_tweenPosition;
  copy->m_tweenRotation = m_tweenRotation;
  copy->m_useTweenDuration = m_useTweenDuration;
  copy->m_tweenDuration = m_tweenDuration;
  copy->m_targetPosition = m_targetPosition;
  copy->m_targetRotation = m_targetRotation;
  // The progress is copied too, so a clone of a running tween continues from the same point.
  copy->m_duration = m_duration;
  copy->m_startTransform = m_startTransform;
  copy->m_time = m_time;
  return copy;
}

hkbNode::BoundMember QXTweenerModifier::FindBoundMember(const std::string& path) {
  if (path == "tweenPosition") return {&m_tweenPosition, BoundMember::BOOL, false};
  if (path == "tweenRotation") return {&m_tweenRotation, BoundMember::BOOL, false};
  if (path == "useTweenDuration") return {&m_useTweenDuration, BoundMember::BOOL, false};
  if (path == "tweenDuration") return {&m_tweenDuration, BoundMember::REAL, false};
  if (path == "targetPosition") return {&m_targetPosition, BoundMember::VECTOR4, false};
  if (path == "targetRotation") return {&m_targetRotation, BoundMember::VECTOR4, false};
  return {};
}
