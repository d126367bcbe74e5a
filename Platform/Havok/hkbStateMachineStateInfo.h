#pragma once
// hkbStateMachineStateInfo: one state of a state machine: its ID, name,
// generator and the transitions that leave it.

#include "Platform/Havok/hkbGenerator.h"
#include "Platform/Havok/hkbStateListener.h"
#include "Platform/Havok/hkbStateMachineTransitionInfo.h"

class hkbStateMachineStateInfo : public hkReferencedObject {
 public:
  ~hkbStateMachineStateInfo() override;
  void Read(hkxMemberReader& reader);
  // Attaches listener (the state takes a reference).
  void AddListener(hkbStateListener* listener);
  // Told when the machine enters and leaves the state (counted).
  std::vector<hkbStateListener*> m_listeners;

  std::string m_name;
  hkbGenerator* m_generator = nullptr;
  std::vector<hkbStateMachineTransitionInfo*> m_transitions;
  int32_t m_stateId = 0;
  float m_probability = 1;
  bool m_enable = true;
};
