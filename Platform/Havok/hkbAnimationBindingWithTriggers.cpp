/*
 * Owns one reference per non-null trigger payload and one to the binding, dropped on destruction.
 */
#include "Platform/Havok/hkbAnimationBindingWithTriggers.h"

hkbAnimationBindingWithTriggers::~hkbAnimationBindingWithTriggers() {
  for (Trigger& trigger : m_triggers)
    if (trigger.m_payload != nullptr) trigger.m_payload->removeReference();
  SetBinding(nullptr);
}

void hkbAnimationBindingWithTriggers::AddTrigger(float localTime, int32_t eventId, hkbStringEventPayload* payload) {
  Trigger trigger;
  trigger.m_localTime = localTime;
  trigger.m_eventId = eventId;
  // Trigger has no destructor, so this reference lives on in the list's copy.
  hkAssignReference(trigger.m_payload, payload);
  m_triggers.push_back(trigger);
}
