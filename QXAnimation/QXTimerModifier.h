#pragma once
// QXTimerModifier: raises alarmEvent once the time it has been active
// passes alarmTimeSeconds; with resetAlarm every alarmTimeSeconds, carrying
// the overshoot.

#include "Platform/Havok/hkbEventProperty.h"
#include "Platform/Havok/hkbModifier.h"

class QXTimerModifier : public hkbModifier {
 public:
  QXTimerModifier() { m_userData |= 2; }
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  float m_alarmTimeSeconds = 0;  // seconds, 0 to 100
  hkbEventProperty m_alarmEvent;
  bool m_resetAlarm = false;
  float m_secondsElapsed = 0;  // run-time
};
