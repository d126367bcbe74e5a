#pragma once
// hkbStateMachineStateInfo: one state of a state machine: its ID, name,
// generator and the transitions that leave it.

#include "Platform/Havok/hkbGenerator.h"
#include "Platform/Havok/hkbStateMachineTransitionInfo.h"

class hkbStateMachineStateInfo : public hkReferencedObject {
 public:
  void Read(hkxMemberReader& reader);

  std::string m_name;
  hkbGenerator* m_generator = nullptr;
  std::vector<hkbStateMachineTransitionInfo*> m_transitions;
  int32_t m_stateId = 0;
  float m_probability = 1;
  bool m_enable = true;
};
