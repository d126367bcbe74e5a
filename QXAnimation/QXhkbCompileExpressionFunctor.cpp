/*
 * Runs a graph inspection whose callbacks compile expressions. CompileExpressions sets the options
 * and starts InspectGraph, which calls VisitNode for modifiers and VisitStateMachine for machines.
 * The latter compiles the transition conditions itself and lists the machine's states for the walk
 * to go on below them. The walk keeps context.m_behavior at the graph it is in, and that is the
 * graph each expression is compiled against. A failure is reported and the walk carries on.
 */
#include "QXAnimation/QXhkbCompileExpressionFunctor.h"

#include "Platform/Havok/hkbEvaluateExpressionModifier.h"
#include "Platform/Havok/hkbExpressionCondition.h"
#include "QXMain/MessageHandler.h"

namespace QXhkbUtils {

namespace {

const char* BehaviorName(const GraphInspectionContext& context) {
  return context.m_behavior != nullptr ? context.m_behavior->m_name.c_str() : "";
}

void CompileConditions(GraphInspectionContext& context, const std::vector<hkbStateMachineTransitionInfo*>& transitions) {
  if (context.m_behavior == nullptr) return;
  for (const hkbStateMachineTransitionInfo* transition : transitions) {
    // A null transition, one without a condition and one with another kind of condition all end up
    // null here and are skipped.
    auto* condition = transition != nullptr ? dynamic_cast<hkbExpressionCondition*>(transition->m_condition) : nullptr;
    if (condition == nullptr) continue;
    std::string error;
    if (!condition->Compile(*context.m_behavior, error))
      ReportWarning(WarningCategory::Animation, "Could not compile the expression \"%s\" of behavior %s: %s",
                    condition->m_expression.c_str(), BehaviorName(context), error.c_str());
  }
}

}  // namespace

bool CompileExpressionFunctor::VisitNode(GraphInspectionContext& context, hkbNode* node,
                                         const GraphInspectionPath& /*path*/) {
  auto* modifier = dynamic_cast<hkbEvaluateExpressionModifier*>(node);
  if (modifier == nullptr || context.m_behavior == nullptr) return false;
  std::vector<std::string> errors;
  if (!modifier->Compile(*context.m_behavior, errors))
    for (const std::string& error : errors)
      ReportWarning(WarningCategory::Animation, "Could not compile the expression %s of modifier %s in behavior %s",
                    error.c_str(), modifier->m_name.c_str(), BehaviorName(context));
  return false;
}

bool CompileExpressionFunctor::VisitStateMachine(GraphInspectionContext& context, hkbStateMachine* machine,
                                                 const GraphInspectionPath& path,
                                                 std::vector<GraphInspectionState>& states) {
  states.reserve(states.size() + machine->m_states.size());
  for (const hkbStateMachineStateInfo* state : machine->m_states) {
    if (state == nullptr) continue;
    CompileConditions(context, state->m_transitions);
    // The tag is handed on unchanged, so this walk does not tell states apart by it.
    if (state->m_generator != nullptr) states.push_back({state->m_generator, context.m_behavior, path.m_tag});
  }
  CompileConditions(context, machine->m_wildcardTransitions);
  // True makes the walk follow the listed states; on false it would follow only the start state of
  // an inactive machine.
  return true;
}

void CompileExpressions(hkbCharacter& character) { CompileExpressions(character, character.GetBehavior()); }

void CompileExpressions(hkbCharacter& character, hkbBehaviorGraph* graph) {
  if (graph == nullptr) return;
  GraphInspectionOptions options;
  options.m_timeOffset = 0;
  options.m_visitClips = false;
  options.m_enterStateMachines = true;
  // Without this the walk would stop at the listed states instead of entering them.
  options.m_searchInactive = true;
  options.m_includeZeroWeightChildren = true;
  options.m_visitModifiers = true;
  // Lets InspectGraph accept a graph that is not running and starts the whole walk as an inactive
  // branch.
  options.m_inactiveGraph = true;
  options.m_allSelectorChildren = true;
  options.m_resyncBlenders = false;
  CompileExpressionFunctor functor;
  InspectGraph(options, character, graph, graph->IsActive(), functor);
}

}  // namespace QXhkbUtils
