/*
 * Counts active time and raises an event in the update that carries the count past the alarm time.
 * Activate restarts the count, and Update does the test and, if asked, the rewind.
 */
#include "QXAnimation/QXTimerModifier.h"

#include "QXAnimation/QXModifierRules.h"

void QXTimerModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  reader.Real("alarmTimeSeconds", m_alarmTimeSeconds);
  m_alarmEvent.Read(reader, "alarmEvent");
  reader.Bool("resetAlarm", m_resetAlarm);
  m_userData |= 2;
}

void QXTimerModifier::Activate(hkbContext& /*context*/) { m_secondsElapsed = 0; }

void QXTimerModifier::Update(hkbContext& context, float timestep) {
  const float elapsed = m_secondsElapsed;
  float next = elapsed + timestep;
  // True only for the step that crosses the alarm. With an alarm of 1.0, going from 0.9 by 0.2
  // gives 1.1 and raises the event; resetAlarm then carries on from 0.1. Landing exactly on 1.0
  // waits for the next step.
  if (elapsed <= m_alarmTimeSeconds && m_alarmTimeSeconds < next) {
    QXModifierRules::RaiseEvent(context, m_alarmEvent, this);
    if (m_resetAlarm) next -= m_alarmTimeSeconds;
  }
  m_secondsElapsed = next;
}

hkbNode* QXTimerModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXTimerModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_userData |= 2;
  copy->m_alarmTimeSeconds = m_alarmTimeSeconds;
  copy->m_alarmEvent = m_alarmEvent;
  copy->m_resetAlarm = m_resetAlarm;
  copy->m_secondsElapsed = m_secondsElapsed;
  return copy;
}

hkbNode::BoundMember QXTimerModifier::FindBoundMember(const std::string& path) {
  if (path == "alarmTimeSeconds") return {&m_alarmTimeSeconds, BoundMember::REAL, false};
  if (path == "resetAlarm") return {&m_resetAlarm, BoundMember::BOOL, false};
  return {};
}
