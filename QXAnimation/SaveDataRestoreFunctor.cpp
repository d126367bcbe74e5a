/*
 * Writes saved animation values back into the nodes of a behaviour graph as an inspection hands
 * them over. Each visit method checks the node's type, looks up its record in m_restore and copies
 * the values in; a node without a record is left alone, except that a state machine goes back to
 * its start state. Most keys join graph and node name, so the context must carry the current
 * graph, while sequences and timers go by node name alone. State machines need the most work:
 * running transitions are ended, saved ones are started again in order, and the saved state is
 * forced if they do not lead there.
 */
#include "QXAnimation/SaveDataRestoreFunctor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbEventDrivenModifier.h"
#include "Platform/Havok/hkbPoseMatchingGenerator.h"
#include "QXAnimation/QXLimbIKModifier.h"
#include "QXAnimation/QXLookAtModifier.h"
#include "QXAnimation/QXPassByTargetTriggerModifier.h"
#include "QXAnimation/QXSynchronizedClipGenerator.h"
#include "QXAnimation/QXTimerModifier.h"
#include "QXAnimation/QXTweenerModifier.h"
#include "QXAnimation/VLTGamebryoSequenceGenerator.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

namespace QXhkbUtils {

namespace {

// The key of node in the current behaviour graph: "<graph>/<node>".
QXFixedString NodeKey(const GraphInspectionContext& context, const hkbNode& node) {
  // Without a graph the key is the bare node name, which matches no entry stored under a
  // "graph/node" key.
  if (context.m_behavior == nullptr) {
    QX_REPORT("Precondtion: The graph should be set in the context prior to this functor being called.");
    return QXFixedString(node.m_name.c_str());
  }
  return QXFixedString((context.m_behavior->m_name + "/" + node.m_name).c_str());
}

template <class Value>
bool LookUp(const SavedNodeTable<Value>& table, const QXFixedString& key, Value& value) {
  return table.Lookup(key, value);
}

}  // namespace

// Maps a saved state to an id in the machine as it is now, trusting the name over the id. Say id 5
// was saved as "Run": if state 5 is now "Walk" and "Run" has id 7, the answer is 7. If no state is
// called "Run", 5 stands because that id still exists. With neither a matching id nor a matching
// name the answer is -1, after a warning. An empty or null name leaves only the id to go by.
int32_t SaveDataRestoreFunctor::ResolveSavedState(const hkbStateMachine& machine, int32_t stateId,
                                                  const char* stateName) {
  const hkbStateMachineStateInfo* found = machine.FindState(stateId);
  int32_t resolved = found != nullptr ? stateId : -1;
  const bool named = stateName != nullptr && stateName[0] != '\0';
  if (named && (found == nullptr || found->m_name != stateName)) {
    for (const hkbStateMachineStateInfo* state : machine.m_states) {
      if (state != nullptr && state->m_name == stateName) {
        resolved = state->m_stateId;
        break;
      }
    }
  }
  if (resolved == -1)
    ReportWarning(WarningCategory::Animation, "Could not find state %s (id: %d) inside %s.",
                  stateName != nullptr ? stateName : "", int(stateId), machine.m_name.c_str());
  return resolved;
}

bool SaveDataRestoreFunctor::VisitClipGenerator(GraphInspectionContext& context, hkbClipGenerator* clip,
                                                const GraphInspectionPath& /*path*/, float /*timeOffset*/) {
  float time = 0;
  // A clip without a saved time keeps its own, and true is returned either way.
  if (clip == nullptr || !LookUp(m_restore.m_clipTimes, NodeKey(context, *clip), time)) return true;
  clip->m_localTime = time;
  // The clip's own state (its place in the cycle, whether it reached its end) follows from the time.
  hkbContext kit(context.m_character, nullptr);
  clip->SetLocalTime(kit, time);
  return true;
}

bool SaveDataRestoreFunctor::VisitSequenceGenerator(GraphInspectionContext& /*context*/, hkbNode* node,
                                                    const GraphInspectionPath& /*path*/) {
  auto* sequence = dynamic_cast<VLTGamebryoSequenceGenerator*>(node);
  float time = 0;
  // The key is the node name without its graph, so sequences of the same name in different graphs
  // share one saved time.
  if (sequence != nullptr && LookUp(m_restore.m_sequenceTimes, QXFixedString(node->m_name.c_str()), time))
    sequence->SetLocalTime(time);
  return true;
}

bool SaveDataRestoreFunctor::VisitSynchronizedClipGenerator(GraphInspectionContext& context, hkbNode* node,
                                                            const GraphInspectionPath& /*path*/) {
  auto* synchronized = dynamic_cast<QXSynchronizedClipGenerator*>(node);
  SavedSyncClip saved;
  if (synchronized == nullptr || !LookUp(m_restore.m_syncClips, NodeKey(context, *node), saved)) return true;
  // The three marks are told apart by position only, so whatever fills m_marks has to keep this
  // order.
  synchronized->m_StartMarkWS = saved.m_marks[0];
  synchronized->m_EndMarkWS = saved.m_marks[1];
  synchronized->m_StartMarkMS = saved.m_marks[2];
  synchronized->m_bAtMark = saved.m_atMark;
  synchronized->m_bAllCharactersInScene = saved.m_allCharactersInScene;
  return true;
}

bool SaveDataRestoreFunctor::VisitPoseMatchingGenerator(GraphInspectionContext& context, hkbNode* node,
                                                        const GraphInspectionPath& /*path*/) {
  auto* matcher = dynamic_cast<hkbPoseMatchingGenerator*>(node);
  SavedPoseMatching saved;
  if (matcher == nullptr || !LookUp(m_restore.m_poseMatchings, NodeKey(context, *node), saved)) return true;
  // Only the low byte of the saved value is the mode: 0x0102 gives 2, and 0xFF becomes -1 in the
  // signed byte.
  matcher->m_mode = int8_t(saved.m_value & 0xFF);
  matcher->SetMatchState(saved.m_currentMatch, saved.m_bestMatch, saved.m_timeSinceBetterMatch, saved.m_error,
                         saved.m_resetCurrentMatchLocalTime);
  return true;
}

bool SaveDataRestoreFunctor::VisitNode(GraphInspectionContext& context, hkbNode* node,
                                       const GraphInspectionPath& /*path*/) {
  if (node == nullptr) return true;
  // Timers are handled before NodeKey is called because their table is keyed by node name alone;
  // they need no graph in the context.
  if (auto* timer = dynamic_cast<QXTimerModifier*>(node)) {
    float time = 0;
    if (LookUp(m_restore.m_timerTimes, QXFixedString(node->m_name.c_str()), time)) timer->m_secondsElapsed = time;
    return true;
  }
  const QXFixedString key = NodeKey(context, *node);
  // The casts are tried in turn and the first match wins, so a node is restored as one type at
  // most. A node of none of these types passes through unchanged.
  if (auto* eventDriven = dynamic_cast<hkbEventDrivenModifier*>(node)) {
    bool active = false;
    if (LookUp(m_restore.m_eventDrivenModifiers, key, active)) {
      hkbContext kit(context.m_character, nullptr);
      kit.m_graph = context.m_behavior;
      // Goes through SetActive rather than a plain field write, and so needs a context that names
      // the graph the modifier is in.
      eventDriven->SetActive(kit, active);
    }
  } else if (auto* limb = dynamic_cast<QXLimbIKModifier*>(node)) {
    float value = 0;
    if (LookUp(m_restore.m_limbIKValues, key, value)) limb->m_currentAngle = value;
  } else if (auto* lookAt = dynamic_cast<QXLookAtModifier*>(node)) {
    SavedLookAt saved;
    if (LookUp(m_restore.m_lookAts, key, saved)) {
      const std::vector<hkVector4>& vectors = m_restore.m_lookAtVectors;
      // The bone count may differ from the one saved. With 4 saved vectors and 3 bones, 3 are
      // copied; with 2 saved, the third bone keeps its axis. Eye bones follow the same rule with
      // their own range in the shared vector array.
      const size_t bones = std::min<size_t>(saved.m_boneVectorCount, lookAt->m_bones.size());
      for (size_t i = 0; i < bones; ++i) lookAt->m_bones[i].m_currentFwdAxisLS = vectors[saved.m_firstBoneVector + i];
      const size_t eyes = std::min<size_t>(saved.m_eyeVectorCount, lookAt->m_eyeBones.size());
      for (size_t i = 0; i < eyes; ++i) lookAt->m_eyeBones[i].m_currentFwdAxisLS = vectors[saved.m_firstEyeVector + i];
    }
  } else if (auto* passBy = dynamic_cast<QXPassByTargetTriggerModifier*>(node)) {
    bool flag = false;
    if (LookUp(m_restore.m_passByTargetFlags, key, flag)) passBy->m_targetPassed = flag;
  } else if (auto* tweener = dynamic_cast<QXTweenerModifier*>(node)) {
    SavedTweener saved;
    if (LookUp(m_restore.m_tweeners, key, saved)) {
      tweener->m_startTransform = saved.m_startTransform;
      tweener->m_time = saved.m_time;
      tweener->m_duration = saved.m_duration;
    }
  }
  return true;
}

// Brings one machine to its saved state, replaying the transitions that were running. Every path
// returns false and leaves the states list unfilled, unlike the tagging pass, which lists states
// and returns true.
bool SaveDataRestoreFunctor::VisitStateMachine(GraphInspectionContext& context, hkbStateMachine* machine,
                                               const GraphInspectionPath& path,
                                               std::vector<GraphInspectionState>& /*states*/) {
  // 1.
  if ((path.m_depth & 1) != 0) QX_REPORT("Precondition: This should never be being called on an inactive node.");
  // Both graphs are dereferenced below, so this check has to return. The depth and active checks
  // around it only report, and the restore goes on.
  if (context.m_behavior == nullptr || m_restore.m_rootGraph == nullptr) {
    QX_REPORT("Precondtion: The graphs should be set in the context prior to this functor being called.");
    return false;
  }
  if (!m_restore.m_rootGraph->IsActive()) QX_REPORT("Precondition: This node should be active.");
  hkbBehaviorGraph& graph = *context.m_behavior;
  hkbContext kit(context.m_character, nullptr);
  kit.m_graph = &graph;
  // 2.
  const bool hadTransitions = machine->HasActiveTransitions();
  // Transitions in progress now would mix with the saved ones, so they are ended first.
  // hadTransitions was read before this call because the later steps must still know that the
  // active nodes need a refresh, even when no state is set.
  if (hadTransitions) machine->EndLastTransition(kit);
  // 3.
  SavedStateMachine saved;
  if (!LookUp(m_restore.m_stateMachines, NodeKey(context, *machine), saved)) {
    // Bound variables are copied in before the start state is read, since m_startStateId itself
    // may be bound to one.
    if (machine->GetVariableBindingSet() != nullptr) machine->CopyVariablesToMembers(*m_restore.m_rootGraph);
    // A machine with no record returns to its start state. If it is already there, the active
    // nodes are refreshed only when transitions were ended above.
    if (machine->m_startStateId != machine->m_currentStateId)
      graph.SetStateOfStateMachine(kit, *machine, machine->m_startStateId);
    else if (hadTransitions)
      graph.UpdateActiveNodes(kit);
    return false;
  }
  // 4.
  const int32_t loaded = ResolveSavedState(*machine, saved.m_stateId, saved.m_stateName.c_str());
  // The saved state no longer exists, so the machine stays in its current state and only the ended
  // transitions are tidied up.
  if (loaded == -1) {
    if (hadTransitions) graph.UpdateActiveNodes(kit);
    return false;
  }
  const uint64_t available = m_restore.m_transitions.size();
  // The saved range is cut to the transitions that were really read. With 10 available, first 8
  // and count 5, end is 10 instead of 13: two are replayed and the warning is given. With first 12
  // both bounds become 10 and the loop does not run. The sum is taken in 64 bits so that large
  // saved values cannot wrap round.
  const uint64_t first = std::min<uint64_t>(saved.m_firstTransition, available);
  const uint64_t end = std::min<uint64_t>(uint64_t(saved.m_firstTransition) + saved.m_transitionCount, available);
  if (first != saved.m_firstTransition || end != uint64_t(saved.m_firstTransition) + saved.m_transitionCount)
    ReportWarning(WarningCategory::Animation,
                  "Due to a bug, the number of transitions read in this save game is incorrect.  This may lead to "
                  "gameplay errors if that transition led to an actor's animation being out of sync with game code.");
  // 5.
  for (uint64_t i = first; i < end; ++i) {
    const SavedTransition& transition = m_restore.m_transitions[size_t(i)];
    // The target id is needed only to check that the state still exists; the transition itself is
    // started by index further down.
    const int32_t to = ResolveSavedState(*machine, transition.m_toStateId, transition.m_toStateName.c_str());
    int32_t from = -1;
    // An index of -1 means that no from state was saved, so an unresolved from state then does not
    // rule the transition out.
    const bool hasFrom = transition.m_fromStateIndex != -1;
    if (hasFrom) {
      const int32_t index = transition.m_fromStateIndex;
      // The from state was saved as a position in m_states, not as an id, so it is turned into an
      // id first. A position out of range, or an empty slot, gives -1 and leaves the name as the
      // only way to find the state.
      const hkbStateMachineStateInfo* byIndex =
          index >= 0 && size_t(index) < machine->m_states.size() ? machine->m_states[size_t(index)] : nullptr;
      from = ResolveSavedState(*machine, byIndex != nullptr ? byIndex->m_stateId : -1,
                               transition.m_fromStateName.c_str());
    }
    if (to == -1 || (hasFrom && from == -1)) {
      ReportWarning(WarningCategory::Animation, "Loaded transition for %s [from %s (Index %d) to %s (ID %d)] was not remade.",
                    machine->m_name.c_str(), transition.m_fromStateName.c_str(), int(transition.m_fromStateIndex),
                    transition.m_toStateName.c_str(), int(transition.m_toStateId));
      continue;
    }
    // A transition has to start from its own from state. For the first one the machine is simply
    // put there. For a later one a mismatch means that the transitions replayed so far led
    // elsewhere, so setting the state cancels them, with a warning.
    if (hasFrom && from != machine->m_currentStateId) {
      if (i != first) {
        graph.UpdateActiveNodes(kit);
        ReportWarning(WarningCategory::Animation,
                      "Save was made with multiple active transitions but ones previous did not lead to the proper "
                      "state.  Previous transitions were canceled.");
      }
      graph.SetStateOfStateMachine(kit, *machine, from);
    }
    // Stays null unless a transition really starts. It may end up as a machine other than the one
    // visited, because a global transition can belong to another machine in the graph.
    hkbStateMachine* started = nullptr;
    const hkbStateMachineTransitionInfo* info = nullptr;
    if (transition.m_restartAsGlobal) {
      hkbStateMachine* owner =
          transition.m_stateMachineId == -1 ? machine : graph.FindStateMachine(transition.m_stateMachineId);
      if (owner != nullptr && owner->RestartGlobalTransition(kit, transition.m_transitionIndex)) {
        started = owner;
        info = owner->GetTransition(-1, transition.m_transitionIndex);
      } else if (transition.m_stateMachineId != -1) {
        ReportWarning(WarningCategory::Animation, "Could not restart global transition, graph will not be in correct state.");
      }
    } else if (machine->StartTransitionAt(kit, transition.m_fromStateIndex, transition.m_transitionIndex)) {
      started = machine;
      info = machine->GetTransition(transition.m_fromStateIndex, transition.m_transitionIndex);
    }
    // The blend resumes where the save left it.
    const hkbBlendingTransitionEffect* effect = info != nullptr ? info->m_transition : nullptr;
    // Starting a transition does not ensure a running blend: it may have no effect, or be over
    // already. Progress is written only when there is a blend to carry it.
    if (started != nullptr && started->HasActiveTransitions() && effect != nullptr) {
      // The finite check comes first because clamp would let a NaN through. Progress is a fraction
      // of the effect's present duration: 0.25 of a 0.4 blend gives an elapsed time of 0.1, even
      // if the duration was different when saved.
      const float progress = std::isfinite(transition.m_progress) ? std::clamp(transition.m_progress, 0.0f, 1.0f) : 0.0f;
      started->m_transitionDuration = effect->m_duration;
      started->m_transitionElapsed = progress * effect->m_duration;
      started->m_transitionEffectFlag = transition.m_effectFlag;
    }
  }
  // 6.
  if (loaded != machine->m_currentStateId) {
    graph.SetStateOfStateMachine(kit, *machine, loaded);
    if (end > first)
      ReportWarning(WarningCategory::Animation,
                    "Save was made with active transitions but their net result did not end in the correct state.  "
                    "Transitions were canceled.");
  } else if (hadTransitions) {
    graph.UpdateActiveNodes(kit);
  }
  // Checks the outcome and reports a mismatch, but does not try again.
  if (machine->m_currentStateId != loaded)
    QX_REPORT("The state to set should be invalid or the current state should be the loaded state.");
  return false;
}

}  // namespace QXhkbUtils
