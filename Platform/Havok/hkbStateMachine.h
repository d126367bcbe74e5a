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
};
