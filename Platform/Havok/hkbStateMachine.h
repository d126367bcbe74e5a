#pragma once
// hkbStateMachine: plays the generator of its current state and moves
// between states by its transitions. Loaded graphs start in the start state.

#include "Platform/Havok/hkbGenerator.h"
#include "Platform/Havok/hkbStateMachineStateInfo.h"

class hkbStateMachine : public hkbGenerator {
 public:
  int GetMaxNumChildren(uint32_t flags) const override;
  void GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const override;
  void Read(hkxMemberReader& reader) override;

  // The state of the ID, null when there is none.
  const hkbStateMachineStateInfo* FindState(int32_t stateId) const;

  std::vector<hkbStateMachineStateInfo*> m_states;
  std::vector<hkbStateMachineTransitionInfo*> m_wildcardTransitions;
  int32_t m_startStateId = 0;
  int32_t m_currentStateId = 0;
  int32_t m_returnToPreviousStateEventId = -1;
  int32_t m_randomTransitionEventId = -1;
};
