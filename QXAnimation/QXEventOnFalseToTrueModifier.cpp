/*
 * Watches a fixed number of slots and raises a slot's event when its condition changes from false
 * to true. Update compares this frame's flags with those remembered from the last one, then stores
 * the new ones.
 */
#include "QXAnimation/QXEventOnFalseToTrueModifier.h"

#include <string>

#include "QXAnimation/QXModifierRules.h"

void QXEventOnFalseToTrueModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  for (int i = 0; i < kSlots; ++i) {
    const std::string slot = std::to_string(i + 1);
    // Names in the data count from 1 while the arrays count from 0, so bEnableEvent1 fills element
    // 0.
    reader.Bool(("bEnableEvent" + slot).c_str(), m_enableEvent[i]);
    reader.Bool(("bVariableToTest" + slot).c_str(), m_variableToTest[i]);
    m_eventToSend[i].Read(reader, ("EventToSend" + slot).c_str());
    m_slotActivatedLastFrame[i] = false;
  }
  m_userData |= 2;
}

void QXEventOnFalseToTrueModifier::Update(hkbContext& context, float /*timestep*/) {
  for (int i = 0; i < kSlots; ++i)
    if (!m_slotActivatedLastFrame[i] && m_enableEvent[i] && m_variableToTest[i])
      QXModifierRules::RaiseEvent(context, m_eventToSend[i], this);
  // The enable flag is part of what is remembered, so switching it off for an update and on again
  // raises the event once more, even if the variable stayed true.
  for (int i = 0; i < kSlots; ++i) m_slotActivatedLastFrame[i] = m_enableEvent[i] && m_variableToTest[i];
}

// One slot with an event is enough; the others may stay at -1.
bool QXEventOnFalseToTrueModifier::IsValid(const hkbCharacter* /*character*/, std::string& error) const {
  for (const hkbEventProperty& event : m_eventToSend)
    if (event.m_id != -1) return true;
  error = "At least one event has to be valid.";
  return false;
}

hkbNode* QXEventOnFalseToTrueModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXEventOnFalseToTrueModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_userData |= 2;
  for (int i = 0; i < kSlots; ++i) {
    copy->m_enableEvent[i] = m_enableEvent[i];
    copy->m_variableToTest[i] = m_variableToTest[i];
    copy->m_eventToSend[i] = m_eventToSend[i];
  }
  return copy;
}

hkbNode::BoundMember QXEventOnFalseToTrueModifier::FindBoundMember(const std::string& path) {
  for (int i = 0; i < kSlots; ++i) {
    if (path == "bEnableEvent" + std::to_string(i + 1)) return {&m_enableEvent[i], BoundMember::BOOL, false};
    if (path == "bVariableToTest" + std::to_string(i + 1)) return {&m_variableToTest[i], BoundMember::BOOL, false};
  }
  return {};
}
