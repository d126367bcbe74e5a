#pragma once
// hkbStateMachineTransitionInfo: a transition of a state machine: the event
// that starts it, the state it leads to and the effect that blends there.

#include "Platform/Havok/hkbBlendingTransitionEffect.h"

class hkbStateMachineTransitionInfo : public hkReferencedObject {
 public:
  void Read(hkxMemberReader& reader);

  hkbBlendingTransitionEffect* m_transition = nullptr;
  int32_t m_eventId = -1;
  int32_t m_toStateId = 0;
  uint16_t m_flags = 0;
};
