/*
 * Keeps a payload alive for as long as an event refers to it: copies take their own reference and
 * the destructor gives it back, so a queued event outlasts the one it was copied from.
 */
#include "Platform/Havok/hkbEventQueue.h"

#include <algorithm>

hkbEvent::hkbEvent(int32_t id, hkReferencedObject* payload, const hkbNode* sender) : m_id(id), m_sender(sender) {
  hkAssignReference(m_payload, payload);
}

hkbEvent::hkbEvent(const hkbEvent& other) : m_id(other.m_id), m_sender(other.m_sender) {
  hkAssignReference(m_payload, other.m_payload);
}

hkbEvent& hkbEvent::operator=(const hkbEvent& other) {
  if (this == &other) return *this;
  m_id = other.m_id;
  m_sender = other.m_sender;
  // Replaces the payload held before, so its reference is released as the new one is taken.
  hkAssignReference(m_payload, other.m_payload);
  return *this;
}

hkbEvent::~hkbEvent() { hkAssignReference<hkReferencedObject>(m_payload, nullptr); }

void hkbEventQueue::CleanUp() {
  m_events.erase(std::remove_if(m_events.begin(), m_events.end(), [](const hkbEvent& e) { return e.GetId() < 0; }),
                 m_events.end());
}
