/*
 * Raises an event once when the character moves past a target close by. Each Modify asks a
 * provider singleton for the target and the movement direction, and m_targetPassed remembers
 * between frames whether the current pass is already dealt with. The output pose is not touched.
 */
#include "QXAnimation/QXPassByTargetTriggerModifier.h"

#include "Platform/Havok/hkMonitorStream.h"
#include "Platform/Havok/hkaIkPoseMath.h"
#include "Platform/Havok/hkbCharacter.h"
#include "QXAnimation/QXIPassByTargetTriggerModifierSingleton.h"
#include "QXAnimation/QXModifierRules.h"

void QXPassByTargetTriggerModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  reader.Vector4("targetPosition", &m_targetPosition.x);
  reader.Real("radius", m_radius);
  reader.Vector4("movementDirection", &m_movementDirection.x);
  m_triggerEvent.Read(reader, "triggerEvent");
  m_targetPassed = true;
  m_userData |= 1;
}

// Starting as passed means a target already behind the character at activation raises nothing.
void QXPassByTargetTriggerModifier::Activate(hkbContext& /*context*/) { m_targetPassed = true; }

void QXPassByTargetTriggerModifier::Modify(hkbContext& context, hkbGeneratorOutput& /*output*/) {
  hkMonitorStream::TimerScope timer("TtQXPassByTargetTriggerModifier");
  QXIPassByTargetTriggerModifierSingleton* provider = QXIPassByTargetTriggerModifierSingleton::Get();
  // Without a provider or a character the flag keeps its value.
  if (provider == nullptr || context.m_character == nullptr) return;
  provider->GetTargetPosition(m_targetPosition);
  const hkVector4 toTarget = hkaIkMath::Sub(m_targetPosition, context.m_character->m_worldFromModel.m_translation);
  // Leaving the radius arms the trigger again for the next approach.
  if (hkVectorLength3(toTarget) >= m_radius) {
    m_targetPassed = false;
    return;
  }
  provider->GetMovementDirection(context, m_movementDirection);
  m_movementDirection = hkaIkMath::Normalized(m_movementDirection);
  // A negative dot product means the target lies behind the movement: moving along (0,1,0) with
  // the target toward (0.6,-0.8,0) gives -0.8.
  if (hkaIkMath::Dot(m_movementDirection, hkaIkMath::Normalized(toTarget)) < 0.0f) {
    if (!m_targetPassed && m_triggerEvent.m_id != -1) QXModifierRules::RaiseEvent(context, m_triggerEvent, this);
    // Set after the test, so later frames behind the target stay silent.
    m_targetPassed = true;
  } else {
    // A target still ahead arms the event.
    m_targetPassed = false;
  }
}

hkbNode* QXPassByTargetTriggerModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXPassByTargetTriggerModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_userData |= 1;
  copy->m_targetPosition = m_targetPosition;
  copy->m_radius = m_radius;
  copy->m_movementDirection = m_movementDirection;
  copy->m_triggerEvent = m_triggerEvent;
  copy->m_targetPassed = m_targetPassed;
  return copy;
}

hkbNode::BoundMember QXPassByTargetTriggerModifier::FindBoundMember(const std::string& path) {
  if (path == "targetPosition") return {&m_targetPosition, BoundMember::VECTOR4, false};
  if (path == "radius") return {&m_radius, BoundMember::REAL, false};
  if (path == "movementDirection") return {&m_movementDirection, BoundMember::VECTOR4, false};
  return {};
}
