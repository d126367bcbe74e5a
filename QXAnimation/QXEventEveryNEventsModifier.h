#pragma once
// QXEventEveryNEventsModifier: raises eventToSend on every n-th arrival of
// eventToCheckFor while active; n is numberOfEventsBeforeSend, or drawn from
// [minimum, n] by the graph's pseudo-random generator when randomising.

#include "Platform/Havok/hkbEventProperty.h"
#include "Platform/Havok/hkbModifier.h"

class QXEventEveryNEventsModifier : public hkbModifier {
 public:
  QXEventEveryNEventsModifier() { m_userData |= 3; }
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void HandleEvent(hkbContext& context, const hkbEvent& event) override;
  bool IsValid(const hkbCharacter* character, std::string& error) const override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  // A new count in [min, n] from the character's graph's generator; no
  // change without a graph, or when n < min (the range would be empty).
  void DrawCount(const hkbContext& context);

  hkbEventProperty m_eventToCheckFor;
  hkbEventProperty m_eventToSend;
  int8_t m_numberOfEventsBeforeSend = 1;
  int8_t m_minimumNumberOfEventsBeforeSend = 1;
  bool m_randomizeNumberOfEvents = false;
  int32_t m_numberOfEventsSeen = 0;                 // run-time
  int8_t m_calculatedNumberOfEventsBeforeSend = 1;  // run-time
};
