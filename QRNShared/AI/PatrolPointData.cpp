/*
 * Holds the work behind a patrol point's wait time and event action: clearing, resolving, copying
 * and comparing. InitItem has to run after a load, since it turns the action's IDs into forms.
 */
#include "QRNShared/AI/PatrolPointData.h"

#include "QRNShared/QRNForms/QRNForm.h"

void PatrolPointData::Clear() {
  m_idleTime = 0.0f;
  m_action.Clear();
  m_action.SetIndex(PackageEventAction::kPatrolPoint);
}

void PatrolPointData::InitItem(QRNForm* owner) {
  m_action.SetIndex(PackageEventAction::kPatrolPoint);
  // The action's forms are noted before it resolves them, so a second InitItem finds them
  // unchanged and does not register owner twice.
  const QRNForm* idleBefore = m_action.GetIdle();
  const QRNForm* topicBefore = m_action.GetTopic().m_topic;
  m_action.InitItem(owner);
  if (owner == nullptr) return;
  // Only what this call resolved gains the owner; what was resolved before has it already.
  if (QRNForm* idle = m_action.GetIdle(); idle != nullptr && idle != idleBefore) idle->AddFormUser(owner);
  if (QRNForm* topic = m_action.GetTopic().m_topic; topic != nullptr && topic != topicBefore) topic->AddFormUser(owner);
}

void PatrolPointData::CopyFrom(const PatrolPointData& other) {
  m_idleTime = other.m_idleTime;
  m_action.CopyFrom(other.m_action);
}

bool PatrolPointData::IsDifferent(const PatrolPointData& other) const {
  // Written as a negated equality, so a NaN time counts as different.
  return !(m_idleTime == other.m_idleTime) || m_action.IsDifferent(other.m_action);
}
