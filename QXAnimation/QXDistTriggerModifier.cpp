/*
 * Compares the character's world position with a target point in Modify and raises an event when
 * it is close enough. Nothing records that the event was already raised, so it repeats on each
 * Modify while the character stays in range.
 */
#include "QXAnimation/QXDistTriggerModifier.h"

#include <cmath>

#include "Platform/Havok/hkMonitorStream.h"
#include "Platform/Havok/hkbCharacter.h"
#include "QXAnimation/QXModifierRules.h"

void QXDistTriggerModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  reader.Vector4("targetPosition", &m_targetPosition.x);
  reader.Real("distance", m_distance);
  reader.Real("distanceTrigger", m_distanceTrigger);
  m_triggerEvent.Read(reader, "triggerEvent");
  m_userData |= 1;
}

void QXDistTriggerModifier::Modify(hkbContext& context, hkbGeneratorOutput& /*output*/) {
  hkMonitorStream::TimerScope timer("TtQXDistTriggerModifier");
  // Without a character the distance keeps its last value and no event is raised.
  if (context.m_character == nullptr) return;
  const hkVector4& position = context.m_character->m_worldFromModel.m_translation;
  const float dx = m_targetPosition.x - position.x, dy = m_targetPosition.y - position.y,
              dz = m_targetPosition.z - position.z;
  m_distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // The distance is stored before this test, so the output is right even with no event set (id
  // -1). The bound itself counts: a target 3 and 4 units away on two axes is at distance 5, and a
  // trigger distance of 5 raises the event.
  if (m_triggerEvent.m_id != -1 && m_distance <= m_distanceTrigger)
    QXModifierRules::RaiseEvent(context, m_triggerEvent, this);
}

hkbNode* QXDistTriggerModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXDistTriggerModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_userData |= 1;
  copy->m_targetPosition = m_targetPosition;
  copy->m_distance = m_distance;
  copy->m_distanceTrigger = m_distanceTrigger;
  copy->m_triggerEvent = m_triggerEvent;
  return copy;
}

hkbNode::BoundMember QXDistTriggerModifier::FindBoundMember(const std::string& path) {
  if (path == "targetPosition") return {&m_targetPosition, BoundMember::VECTOR4, false};
  if (path == "distance") return {&m_distance, BoundMember::REAL, true};
  if (path == "distanceTrigger") return {&m_distanceTrigger, BoundMember::REAL, false};
  return {};
}
