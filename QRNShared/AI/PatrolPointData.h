#pragma once
// PatrolPointData: the patrol data of a patrol marker reference
// (ExtraPatrolRefData): the time to stay at the point and the event action
// of index 3 (the idle to play, a form ID until InitItem, and the topic or
// dialogue subtype to say). Saved as the action's INAM and PDTO after the
// reference's XPRD (the time) and XPPA. UI thread.

#include "QRNShared/AI/PackageEventAction.h"

#include <cstdint>

class QRNFile;
class QRNForm;

class PatrolPointData {
 public:
  PatrolPointData() { m_action.SetIndex(PackageEventAction::kPatrolPoint); }
  explicit PatrolPointData(float idleTime) : PatrolPointData() { m_idleTime = idleTime; }

  // Time 0 and an empty action.
  void Clear();
  // The action's idle and topic from the current sub-record on (see PackageEventAction).
  void LoadIdleAndTopic(QRNFile* file) { m_action.LoadIdleAndTopic(file); }
  void SaveIdleAndTopic() const { m_action.SaveIdleAndTopic(); }
  // Resolves the action as index 3 for owner's last file (a missing idle or
  // topic is reported and cleared); the found ones gain owner as a user.
  void InitItem(QRNForm* owner);
  void CopyFrom(const PatrolPointData& other);
  // True when the time or the action differs.
  bool IsDifferent(const PatrolPointData& other) const;
  void AddFormUsers(QRNForm* owner) const { m_action.AddFormUses(owner); }
  void RemoveFormUsers(QRNForm* owner) const { m_action.RemoveFormUses(owner); }

  float GetIdleTime() const { return m_idleTime; }
  void SetIdleTime(float time) { m_idleTime = time; }
  PackageEventAction& GetAction() { return m_action; }
  const PackageEventAction& GetAction() const { return m_action; }

 private:
  float m_idleTime = 0.0f;
  PackageEventAction m_action;
};
