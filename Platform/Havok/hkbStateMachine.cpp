/*
 * Finds states and transitions, lists child generators and loads the machine's members. States are
 * named in two ways that must not be mixed: by the ID stored in the state, as in FindState, or by
 * position in m_states, as in GetTransition. Null entries in the state list are tolerated
 * throughout.
 */
#include "Platform/Havok/hkbStateMachine.h"

const hkbStateMachineStateInfo* hkbStateMachine::FindState(int32_t stateId) const {
  // With duplicate IDs the first state in the list wins.
  for (const hkbStateMachineStateInfo* state : m_states)
    if (state != nullptr && state->m_stateId == stateId) return state;
  return nullptr;
}

const hkbStateMachineTransitionInfo* hkbStateMachine::GetTransition(int32_t fromStateIndex,
                                                                     int32_t transitionIndex) const {
  if (transitionIndex < 0) return nullptr;
  // A negative state index selects the wildcards: (-1, 2) is the third wildcard transition.
  const std::vector<hkbStateMachineTransitionInfo*>* transitions = &m_wildcardTransitions;
  if (fromStateIndex >= 0) {
    if (size_t(fromStateIndex) >= m_states.size() || m_states[size_t(fromStateIndex)] == nullptr) return nullptr;
    transitions = &m_states[size_t(fromStateIndex)]->m_transitions;
  }
  return size_t(transitionIndex) < transitions->size() ? (*transitions)[size_t(transitionIndex)] : nullptr;
}

// An upper bound: null states and states without a generator are counted here but left out by
// GetChildren.
int hkbStateMachine::GetMaxNumChildren(uint32_t flags) const {
  if ((flags & FLAG_ACTIVE_ONLY) != 0) return m_states.empty() ? 0 : 1;
  return int(m_states.size());
}

void hkbStateMachine::GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const {
  if ((flags & FLAG_ACTIVE_ONLY) != 0) {
    const hkbStateMachineStateInfo* state = FindState(m_currentStateId);
    if (state != nullptr && state->m_generator != nullptr) out.push_back(state->m_generator);
    return;
  }
  for (const hkbStateMachineStateInfo* state : m_states)
    if (state != nullptr && state->m_generator != nullptr) out.push_back(state->m_generator);
}

void hkbStateMachine::Read(hkxMemberReader& reader) {
  hkbGenerator::Read(reader);
  reader.Links("states", m_states);
  reader.Links("wildcardTransitions", m_wildcardTransitions);
  reader.Int32("startStateId", m_startStateId);
  reader.Int32("returnToPreviousStateEventId", m_returnToPreviousStateEventId);
  reader.Int32("randomTransitionEventId", m_randomTransitionEventId);
  reader.Int8("startStateMode", m_startStateMode);
  // A start state the machine does not have starts in its first state.
  m_currentStateId = m_startStateId;
  // Needs the states linked above. With start ID 7 and states 3 and 5, the current state becomes 3
  // while m_startStateId stays 7.
  if (FindState(m_startStateId) == nullptr && !m_states.empty() && m_states[0] != nullptr)
    m_currentStateId = m_states[0]->m_stateId;
}
