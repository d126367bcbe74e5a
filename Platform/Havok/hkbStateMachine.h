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
  void Activate(hkbContext& context) override;
  void Deactivate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void HandleEvent(hkbContext& context, const hkbEvent& event) override;
  void Generate(hkbContext& context, hkbGeneratorOutput& output) override;
  float GetTimeUntilEvent(const hkbContext& context) const override;

  // The state of the ID, null when there is none.
  const hkbStateMachineStateInfo* FindState(int32_t stateId) const;

  std::vector<hkbStateMachineStateInfo*> m_states;
  std::vector<hkbStateMachineTransitionInfo*> m_wildcardTransitions;
  int32_t m_startStateId = 0;
  int32_t m_currentStateId = 0;
  int32_t m_returnToPreviousStateEventId = -1;
  int32_t m_randomTransitionEventId = -1;
  // How the machine's designer meant its first state to be chosen; the
  // machine itself always starts in its start state.
  enum StartStateMode : int8_t { START_STATE_MODE_DEFAULT = 0, START_STATE_MODE_SYNC = 1, START_STATE_MODE_RANDOM = 2 };
  int8_t m_startStateMode = START_STATE_MODE_DEFAULT;
  // Running state of a transition: the state blended from (-1 when none),
  // time into the blend and its length, and the effect's curve.
  int32_t m_transitionFromStateId = -1;
  float m_transitionElapsed = 0;
  float m_transitionDuration = 0;
  int8_t m_transitionCurve = 0;

  // Moves to the state at once or through the effect (null: at once).
  void StartTransition(hkbContext& context, int32_t toStateId, const hkbBlendingTransitionEffect* effect);
  // Takes the first transition without an event whose condition holds;
  // true when one was taken. Run at the start of each update.
  bool TryConditionTransitions(hkbContext& context);
  // The weight of the state blended to, 0..1 along the effect's curve.
  float GetTransitionWeight() const;

  // ---- transitions by hand (restoring a saved state) ----
  // The machine blends through at most one transition at a time: the one
  // started last. Whether one is running.
  bool HasActiveTransitions() const { return m_transitionFromStateId >= 0; }
  // Ends the running transition where it is: the state blended from stops.
  void EndLastTransition(hkbContext& context);
  // The transition at transitionIndex of the state at fromStateIndex (of
  // the wildcard transitions for a negative index), null when there is none.
  const hkbStateMachineTransitionInfo* GetTransition(int32_t fromStateIndex, int32_t transitionIndex) const;
  // Starts that transition from the current state; false when there is none.
  bool StartTransitionAt(hkbContext& context, int32_t fromStateIndex, int32_t transitionIndex);
  // Starts the wildcard transition at transitionIndex again, from the current state.
  bool RestartGlobalTransition(hkbContext& context, int32_t transitionIndex);
  // Moves to the state at once (no blend), as an event without a transition
  // would; a state the machine lacks is ignored. The graph's owner refreshes
  // its active nodes afterwards (hkbBehaviorGraph::SetStateOfStateMachine).
  void SetState(hkbContext& context, int32_t stateId);
  // The flag a restored transition effect carried (kept for the next save).
  bool m_transitionEffectFlag = false;
};
