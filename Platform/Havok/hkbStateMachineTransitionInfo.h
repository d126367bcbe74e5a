#pragma once
// hkbStateMachineTransitionInfo: a transition of a state machine: the event
// that starts it, the state it leads to and the effect that blends there.
// A transition with a condition is taken only while it holds; one with a
// condition and no event (-1) is taken as soon as the condition holds.

#include "Platform/Havok/hkbBlendingTransitionEffect.h"
#include "Platform/Havok/hkbCondition.h"

class hkbStateMachineTransitionInfo : public hkReferencedObject {
 public:
  void Read(hkxMemberReader& reader);

  hkbBlendingTransitionEffect* m_transition = nullptr;
  hkbCondition* m_condition = nullptr;  // null: always
  int32_t m_eventId = -1;
  int32_t m_toStateId = 0;
  // With FLAG_TO_NESTED_STATE_ID_IS_VALID: the state of the machine that is
  // the target state's generator the transition leads on into.
  int32_t m_toNestedStateId = 0;
  static constexpr uint16_t FLAG_TO_NESTED_STATE_ID_IS_VALID = 0x2000;
  uint16_t m_flags = 0;
};
