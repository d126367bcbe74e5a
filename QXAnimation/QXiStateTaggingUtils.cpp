/*
 * Moves iState tags from wrapper generators onto the states that hold them, then drives the iState
 * stack from state changes. TagGraph runs an inspection with TaggingFunctor, which swaps each
 * wrapper for its child and leaves a listener on the state. From then on, entering the state
 * pushes and leaving it pops the same iState, priority and owner word, so the two calls pair up.
 */
#include "QXAnimation/QXiStateTaggingUtils.h"

#include <cstdint>

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbContext.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbGraphInspection.h"
#include "QXAnimation/QXiStateTaggingGenerator.h"

namespace QXiStateTaggingUtils {

namespace {

// Null when the context has no character, the character has no behaviour graph or the graph has no
// owner; both listener methods then do nothing. The cast is unchecked, so a non-null m_owner has
// to be a QXhkbAnimationGraph.
QXhkbAnimationGraph* AnimationGraphOf(const hkbContext& context) {
  const hkbBehaviorGraph* graph = context.m_character != nullptr ? context.m_character->GetBehavior() : nullptr;
  return graph != nullptr ? static_cast<QXhkbAnimationGraph*>(graph->m_owner) : nullptr;
}

// The owner word of an iState request: the state machine's address, folded
// to the stack's 32 bits.
int32_t StateMachineOwner(const hkbStateMachine& machine) {
  const auto address = reinterpret_cast<uintptr_t>(&machine);
  // For example, address 0x140002000 has high half 0x1 and low half 0x40002000, which fold to
  // 0x40002001. Widening to 64 bits before the shift keeps it defined where pointers have 32 bits.
  return int32_t(uint32_t(address) ^ uint32_t(uint64_t(address) >> 32));
}

class TaggingFunctor : public QXhkbUtils::GraphInspectionFunctor {
 public:
  bool VisitStateMachine(QXhkbUtils::GraphInspectionContext& context, hkbStateMachine* machine,
                         const QXhkbUtils::GraphInspectionPath& path,
                         std::vector<QXhkbUtils::GraphInspectionState>& states) override {
    states.reserve(states.size() + machine->m_states.size());
    for (hkbStateMachineStateInfo* state : machine->m_states) {
      if (state == nullptr) continue;
      hkbGenerator* generator = state->m_generator;
      if (auto* tagging = dynamic_cast<QXiStateTaggingGenerator*>(generator)) {
        // A state that already carries a tagging listener gets no second one, so one entry pushes
        // one iState; its wrapper is still taken out below.
        bool tagged = false;
        for (const hkbStateListener* listener : state->m_listeners)
          tagged |= dynamic_cast<const QXiStateTaggingStateListener*>(listener) != nullptr;
        if (!tagged) {
          auto* listener = new QXiStateTaggingStateListener(tagging->m_iStateToSetAs, tagging->m_iPriority);
          state->AddListener(listener);
          // Drops the reference that came with new. It has to follow AddListener, so that the
          // state already holds the listener.
          listener->removeReference();
        }
        // The wrapper may have no child. The state's generator is then null, and the check below
        // leaves the state off the list.
        state->m_generator = tagging->m_pDefaultGenerator;
        generator = state->m_generator;
      }
      if (generator == nullptr) continue;
      // Lists the child rather than the wrapper, so the inspection goes on beneath the spliced
      // graph.
      states.push_back({generator, context.m_behavior, path.m_tag});
    }
    return true;
  }
};

}  // namespace

void QXiStateTaggingStateListener::OnStateEntered(hkbContext& context, hkbStateMachine& machine) {
  if (QXhkbAnimationGraph* graph = AnimationGraphOf(context))
    graph->PushIState(m_iStateToSetAs, m_iPriority, StateMachineOwner(machine));
}

void QXiStateTaggingStateListener::OnStateExited(hkbContext& context, hkbStateMachine& machine) {
  if (QXhkbAnimationGraph* graph = AnimationGraphOf(context))
    graph->PopIState(m_iStateToSetAs, m_iPriority, StateMachineOwner(machine));
}

bool TagGraph(hkbCharacter& character, hkbBehaviorGraph* graph) {
  QXhkbUtils::GraphInspectionOptions options;
  // Inactive, unselected and zero-weight branches are asked for as well, because a wrapper that is
  // missed stays in its state and that state gets no listener.
  options.m_enterStateMachines = true;
  options.m_searchInactive = true;
  options.m_inactiveGraph = true;
  options.m_includeZeroWeightChildren = true;
  options.m_allSelectorChildren = true;
  TaggingFunctor functor;
  return QXhkbUtils::InspectGraph(options, character, graph, false, functor);
}

}  // namespace QXiStateTaggingUtils
