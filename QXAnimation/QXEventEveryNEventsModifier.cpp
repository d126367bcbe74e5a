/*
 * Counts arrivals of one event and sends another when the count is full. Read sets the starting
 * count, Activate clears the progress and may draw a new count, and HandleEvent does the counting
 * and draws again after each send. The progress and the count in force are kept in
 * m_numberOfEventsSeen and m_calculatedNumberOfEventsBeforeSend.
 */
#include "QXAnimation/QXEventEveryNEventsModifier.h"

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "QXAnimation/QXModifierRules.h"

void QXEventEveryNEventsModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  m_eventToCheckFor.Read(reader, "eventToCheckFor");
  m_eventToSend.Read(reader, "eventToSend");
  reader.Int8("numberOfEventsBeforeSend", m_numberOfEventsBeforeSend);
  reader.Int8("minimumNumberOfEventsBeforeSend", m_minimumNumberOfEventsBeforeSend);
  reader.Bool("randomizeNumberOfEvents", m_randomizeNumberOfEvents);
  // Finished after loading: the count starts at n.
  m_calculatedNumberOfEventsBeforeSend = m_numberOfEventsBeforeSend;
  m_userData |= 3;
}

void QXEventEveryNEventsModifier::DrawCount(const hkbContext& context) {
  hkbBehaviorGraph* graph = context.m_character != nullptr ? context.m_character->GetBehavior() : nullptr;
  if (graph == nullptr) return;
  const int32_t low = m_minimumNumberOfEventsBeforeSend;
  const int32_t high = m_numberOfEventsBeforeSend;
  if (high < low) return;
  uint32_t& state = graph->m_pseudoRandomSeed[0];
  // This is a linear congruential step that relies on unsigned wrap-around. The seed belongs to
  // the graph, so a draw also moves the sequence on for anything else that uses it.
  state = state * 1664525u + 1013904223u;
  // The shift drops the lowest bits, which repeat with short periods in such a generator. The + 1
  // makes the upper bound reachable: with low 2 and high 5 the remainder is 0 to 3 and the count 2
  // to 5.
  m_calculatedNumberOfEventsBeforeSend = int8_t(uint32_t(low) + ((state >> 13) % uint32_t(high - low + 1)));
}

void QXEventEveryNEventsModifier::Activate(hkbContext& context) {
  // Done before the draw, because DrawCount may return without changing the count, which must then
  // be usable as it is.
  if (m_calculatedNumberOfEventsBeforeSend <= 0) m_calculatedNumberOfEventsBeforeSend = 1;
  m_numberOfEventsSeen = 0;
  if (m_randomizeNumberOfEvents) DrawCount(context);
}

void QXEventEveryNEventsModifier::HandleEvent(hkbContext& context, const hkbEvent& event) {
  if (!QXModifierRules::IsEvent(context, m_eventToCheckFor, event.GetId())) return;
  // A drawn count below 1 (a minimum of 0 or less) counts as 1.
  const int32_t count = m_calculatedNumberOfEventsBeforeSend > 0 ? m_calculatedNumberOfEventsBeforeSend : 1;
  // With a count of 3 the value goes 1, 2, 0, and the event is sent on the 0. The count of at
  // least 1 ensured above keeps the remainder from dividing by zero.
  m_numberOfEventsSeen = (m_numberOfEventsSeen + 1) % count;
  if (m_numberOfEventsSeen != 0) return;
  QXModifierRules::RaiseEvent(context, m_eventToSend, this);
  // The number seen is 0 here, so the new count applies to a whole fresh run of events.
  if (m_randomizeNumberOfEvents) DrawCount(context);
}

// Reports the first rule that fails and leaves the error text untouched when all of them hold.
bool QXEventEveryNEventsModifier::IsValid(const hkbCharacter* /*character*/, std::string& error) const {
  if (m_numberOfEventsBeforeSend <= 0) error = "m_numberOfEventsBeforeSend has to be greater than zero.";
  else if (m_minimumNumberOfEventsBeforeSend <= 0) error = "m_minimumNumberOfEventsBeforeSend has to be greater than zero.";
  else if (m_numberOfEventsBeforeSend < m_minimumNumberOfEventsBeforeSend)
    error = "m_minimumNumberOfEventsBeforeSend has to be less than or equal to m_numberOfEventsBeforeSend.";
  else if (m_eventToCheckFor.m_id == -1) error = "Event to check for has to be valid.";
  else if (m_eventToSend.m_id == -1) error = "Event to send has to be valid.";
  else return true;
  return false;
}

// The progress is copied as well, so a copy made after two of three events sends on the next one.
hkbNode* QXEventEveryNEventsModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXEventEveryNEventsModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_userData |= 3;
  copy->m_eventToCheckFor = m_eventToCheckFor;
  copy->m_eventToSend = m_eventToSend;
  copy->m_numberOfEventsBeforeSend = m_numberOfEventsBeforeSend;
  copy->m_minimumNumberOfEventsBeforeSend = m_minimumNumberOfEventsBeforeSend;
  copy->m_randomizeNumberOfEvents = m_randomizeNumberOfEvents;
  copy->m_numberOfEventsSeen = m_numberOfEventsSeen;
  copy->m_calculatedNumberOfEventsBeforeSend = m_calculatedNumberOfEventsBeforeSend;
  return copy;
}

hkbNode::BoundMember QXEventEveryNEventsModifier::FindBoundMember(const std::string& path) {
  if (path == "numberOfEventsBeforeSend") return {&m_numberOfEventsBeforeSend, BoundMember::INT8, false};
  if (path == "minimumNumberOfEventsBeforeSend") return {&m_minimumNumberOfEventsBeforeSend, BoundMember::INT8, false};
  if (path == "randomizeNumberOfEvents") return {&m_randomizeNumberOfEvents, BoundMember::BOOL, false};
  return {};
}
