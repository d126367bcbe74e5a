/*
 * Predicts which animation clips a sequence of events would start, without sending an event to the
 * graph. GetProspectiveEventClips hands a functor to InspectGraph, which calls it back for state
 * machines and clips. VisitStateMachine spends one event per level of recursion, asks
 * FindTransitionsForEvent for the states reached and, after the last event, queues those states'
 * generators for inspection. VisitClipGenerator records clips only from then on. The position in
 * the event list and the done flag are shared by both callbacks and the flag is never reset, so a
 * functor serves one query.
 */
#include "QXAnimation/QXhkbProspectiveEventClipAddingFunctor.h"

#include <algorithm>

#include "Platform/Havok/hkbContext.h"
#include "QXAnimation/QXhkbUtils.h"
#include "QXMain/MessageHandler.h"

namespace QXhkbUtils {

namespace {

// The project-wide index of a transition's event: behaviours keep their own
// event indices, mapped through their graph's event id map when it has one.
int32_t ProspectiveGlobalEvent(const hkbBehaviorGraph* graph, int32_t local) {
  const hkbSymbolIdMap* map = graph != nullptr ? graph->GetEventIdMap() : nullptr;
  // Without a map the local index already counts as the project-wide one. A negative index passes
  // through unchanged and matches nothing, because FindTransitionsForEvent refuses negative
  // events.
  if (map == nullptr || local < 0) return local;
  return map->GetGlobal(local);
}

}  // namespace

bool ResolveTransitionTarget(hkbStateMachine& machine, hkbBehaviorGraph* graph,
                             const hkbStateMachineTransitionInfo& transition, TransitionTarget& out) {
  hkbStateMachine* target = &machine;
  int32_t targetState = transition.m_toStateId;
  // A transition may lead on into the machine that its target state plays.
  if ((transition.m_flags & hkbStateMachineTransitionInfo::FLAG_TO_NESTED_STATE_ID_IS_VALID) != 0) {
    const hkbStateMachineStateInfo* state = machine.FindState(transition.m_toStateId);
    // A missing state, or one whose generator is not itself a state machine, leaves target null
    // and ends in the warning below.
    target = state != nullptr ? dynamic_cast<hkbStateMachine*>(state->m_generator) : nullptr;
    targetState = transition.m_toNestedStateId;
  }
  if (target != nullptr && target->FindState(targetState) != nullptr) {
    out.m_stateMachine = target;
    out.m_stateId = targetState;
    // Null makes VisitStateMachine keep the current behaviour graph for the next level. out is
    // written only on success.
    out.m_behavior = nullptr;
    return true;
  }
  const char* graphName = graph != nullptr && !graph->m_name.empty() ? graph->m_name.c_str() : "null";
  ReportWarning(WarningCategory::Animation,
                "On Graph %s, Transition from state %s has an illegal state/nested state on the transition.",
                graphName, machine.m_name.empty() ? "null" : machine.m_name.c_str());
  return false;
}

bool FindTransitionsForEvent(GraphInspectionContext& context, hkbStateMachine& machine, int32_t fromState,
                             int32_t eventIndex, std::vector<TransitionTarget>& out) {
  if (context.m_character == nullptr || context.m_character->GetBehavior() == nullptr) {
    QX_REPORT("ANIMATION:  This function requires the root behavior be set.");
    return false;
  }
  // An inactive machine would start in the state it is in (or was last sent
  // to: a running blend has its target as the current state already).
  if (fromState < 0) fromState = machine.m_currentStateId;
  const hkbStateMachineStateInfo* state = machine.FindState(fromState);
  if (state == nullptr || eventIndex < 0) return false;
  // A transition fires only while its condition holds for the character.
  const hkbContext running(context.m_character, nullptr);
  // The owner is kept with the transition because its state IDs are looked up in the machine that
  // holds it; for a nested machine's wildcard that is not the machine the call was made for.
  struct Fired {
    hkbStateMachine* machine;
    const hkbStateMachineTransitionInfo* transition;
  };
  std::vector<Fired> fired;
  fired.reserve(5);
  // Both sides are compared as project-wide indices: a transition whose local event 2 maps to 17
  // answers eventIndex 17, not 2.
  auto collect = [&](hkbStateMachine& owner, const std::vector<hkbStateMachineTransitionInfo*>& list) {
    for (const hkbStateMachineTransitionInfo* transition : list)
      if (transition != nullptr && ProspectiveGlobalEvent(context.m_behavior, transition->m_eventId) == eventIndex &&
          (transition->m_condition == nullptr || transition->m_condition->IsTrue(running)))
        fired.push_back({&owner, transition});
  };
  // The order of these calls becomes the order of the targets in out: the state's own transitions,
  // the machine's wildcards, then the nested machines from the outside in.
  collect(machine, state->m_transitions);
  collect(machine, machine.m_wildcardTransitions);
  // The machines nested in the state, each in its current state, answer the
  // event by their own wildcard transitions (a machine met twice ends the walk).
  std::vector<const hkbStateMachine*> seen{&machine};
  for (auto* nested = dynamic_cast<hkbStateMachine*>(state->m_generator);
       nested != nullptr && std::find(seen.begin(), seen.end(), nested) == seen.end();) {
    seen.push_back(nested);
    collect(*nested, nested->m_wildcardTransitions);
    const hkbStateMachineStateInfo* current = nested->FindState(nested->m_currentStateId);
    nested = current != nullptr ? dynamic_cast<hkbStateMachine*>(current->m_generator) : nullptr;
  }
  bool found = false;
  for (const Fired& entry : fired) {
    TransitionTarget target;
    // One illegal target costs only its own transition, and the result stays true if another
    // resolves.
    if (!ResolveTransitionTarget(*entry.machine, context.m_behavior, *entry.transition, target)) continue;
    out.push_back(target);
    found = true;
  }
  return found;
}

bool GetProspectiveEventClips(hkbCharacter& character, const std::vector<int32_t>& events,
                              std::vector<QXhkbAnimationGraph::ProspectiveClip>& out) {
  hkbBehaviorGraph* graph = character.GetBehavior();
  if (graph == nullptr) return false;
  // An empty event list gives no clips: m_done is set only when a last event matches, and clips
  // are refused until then.
  ProspectiveEventClipAddingFunctor functor(out, events);
  GraphInspectionOptions options;
  options.m_visitClips = true;
  options.m_enterStateMachines = true;
  options.m_searchInactive = true;
  return InspectGraph(options, character, graph, graph->IsActive(), functor);
}

bool ProspectiveEventClipAddingFunctor::VisitClipGenerator(GraphInspectionContext&, hkbClipGenerator* clip,
                                                           const GraphInspectionPath& path, float timeOffset) {
  if (clip == nullptr || path.m_depth == 0 || !m_done) return false;
  QXhkbAnimationGraph::ProspectiveClip record;
  record.m_clipName = clip->m_name.c_str();
  record.m_playbackSpeed = clip->m_playbackSpeed;
  record.m_poseWeight = path.m_poseWeight;
  record.m_worldFromModelWeight = path.m_worldFromModelWeight;
  // A clip without an animation control has no running time to read, so it is listed at 0.
  record.m_localTime = clip->GetAnimationControl() != nullptr ? clip->m_localTime + timeOffset : 0.0f;
  record.m_mirrored = (clip->m_flags & hkbClipGenerator::FLAG_MIRROR) != 0;
  m_out.push_back(record);
  return true;
}

bool ProspectiveEventClipAddingFunctor::VisitStateMachine(GraphInspectionContext& context, hkbStateMachine* machine,
                                                          const GraphInspectionPath& path,
                                                          std::vector<GraphInspectionState>& states) {
  if (machine == nullptr) return false;
  // No event is left to follow, so no states are added for this machine. One that picks its start
  // state at random makes the prediction unreliable, hence the warning.
  if (m_done || m_nextEvent >= m_events.size()) {
    if (path.m_depth != 0 && machine->m_startStateMode == hkbStateMachine::START_STATE_MODE_RANDOM) {
      const hkbBehaviorGraph* graph = context.m_character != nullptr ? context.m_character->GetBehavior() : nullptr;
      ReportWarning(WarningCategory::Animation,
                    "%s's state machine %s has a random start state mode, but we are trying to guess what clip is "
                    "going to come out of it.  This will lead to visual errors.",
                    graph != nullptr && !graph->m_name.empty() ? graph->m_name.c_str() : "unknown",
                    machine->m_name.c_str());
    }
    return false;
  }
  // At depth 0 the machine's own current state is the start. Deeper down, the tag carries the
  // state ID the previous event reached, cut to 16 bits, so IDs must lie within 0 to 65535.
  const int32_t fromState = path.m_depth != 0 ? int32_t(path.m_tag) : -1;
  std::vector<TransitionTarget> targets;
  if (!FindTransitionsForEvent(context, *machine, fromState, m_events[m_nextEvent], targets)) return false;
  GraphInspectionPath weighted = path;
  weighted.m_worldFromModelWeight = 1.0f;
  // Each level takes one event and gives it back at the end, so sibling targets try the same one.
  // With events {4, 9}, the outer call matches 4 and moves to 1; the inner call matches 9, moves
  // to 2, which equals the size, and queues the generators.
  ++m_nextEvent;
  bool result = false;
  const bool last = m_nextEvent == m_events.size();
  for (const TransitionTarget& target : targets) {
    if (last) {
      // Set even when the target state has no generator. Once it is set, the remaining targets of
      // an outer level return false at the check above.
      m_done = true;
      const hkbStateMachineStateInfo* state = target.m_stateMachine->FindState(target.m_stateId);
      if (state != nullptr && state->m_generator != nullptr) {
        states.push_back({state->m_generator, target.m_behavior, 0});
        result = true;
      }
      continue;
    }
    GraphInspectionPath deeper = weighted;
    deeper.m_depth = uint16_t(path.m_depth + 1);
    deeper.m_tag = uint16_t(target.m_stateId);
    hkbBehaviorGraph* const saved = context.m_behavior;
    // FindTransitionsForEvent maps event indices through context.m_behavior, so a target in
    // another graph needs that graph current during the recursion, and the old one back for the
    // next sibling.
    if (target.m_behavior != nullptr) context.m_behavior = target.m_behavior;
    if (VisitStateMachine(context, target.m_stateMachine, deeper, states)) result = true;
    context.m_behavior = saved;
  }
  --m_nextEvent;
  return result;
}

}  // namespace QXhkbUtils
