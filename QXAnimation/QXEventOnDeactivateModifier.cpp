/*
 * Sends one event at the moment the modifier is deactivated; it has no update or modify step of
 * its own.
 */
#include "QXAnimation/QXEventOnDeactivateModifier.h"

#include "QXAnimation/QXModifierRules.h"

void QXEventOnDeactivateModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  m_event.Read(reader, "event");
  m_userData |= 3;
}

void QXEventOnDeactivateModifier::Deactivate(hkbContext& context) { QXModifierRules::RaiseEvent(context, m_event, this); }

// An id of -1 means that no event is set, and the error text is written only in that case.
bool QXEventOnDeactivateModifier::IsValid(const hkbCharacter* /*character*/, std::string& error) const {
  if (m_event.m_id != -1) return true;
  error = "Event On Deactivate Modifier needs event set.";
  return false;
}

hkbNode* QXEventOnDeactivateModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXEventOnDeactivateModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_userData |= 3;
  copy->m_event = m_event;
  return copy;
}
