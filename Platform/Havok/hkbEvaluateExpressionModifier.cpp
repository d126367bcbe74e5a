/*
 * Loads a list of expressions, binds each to a behaviour's variables, and on every update stores
 * its value and raises events from whether it is non-zero. Compile has to follow Read, because
 * Read refills the list with uncompiled entries and Update skips those. Expressions run in list
 * order over one shared array of variable words, so a later one sees what an earlier one assigned.
 * The flags kept between updates decide when an event is raised.
 */
#include "Platform/Havok/hkbEvaluateExpressionModifier.h"

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbContext.h"

void hkbEvaluateExpressionModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  m_expressions.clear();
  const hkx::Value* list = reader.Get("expressions", hkx::kArray, hkx::kStruct);
  if (list == nullptr) return;
  for (const hkx::Value& record : list->m_elements) {
    // Fields in the record's member order: expression, assignmentVariableIndex,
    // assignmentEventIndex, eventMode.
    Expression expression;
    // A record with fewer than four fields is still added, with the defaults, so positions in the
    // list match the file's.
    if (record.m_elements.size() >= 4) {
      expression.m_expression = record.m_elements[0].m_string;
      expression.m_assignmentVariableIndex = int32_t(record.m_elements[1].m_int);
      expression.m_assignmentEventIndex = int32_t(record.m_elements[2].m_int);
      expression.m_eventMode = int8_t(record.m_elements[3].m_int);
    }
    m_expressions.push_back(expression);
  }
}

bool hkbEvaluateExpressionModifier::Compile(const hkbBehaviorGraph& graph, std::vector<std::string>& errors) {
  bool compiled = true;
  for (Expression& expression : m_expressions) {
    std::string error;
    if (!expression.m_compiled.Compile(expression.m_expression, graph, error)) {
      errors.push_back("\"" + expression.m_expression + "\": " + error);
      compiled = false;
    }
    expression.m_assignment = hkbCompiledExpression::GraphVariable(graph, expression.m_assignmentVariableIndex);
    // Only the assignment is dropped here: an expression that compiled still runs and can raise
    // its event, although Compile returns false.
    if (expression.m_assignment.m_type < hkbCompiledExpression::TYPE_BOOL ||
        expression.m_assignment.m_type > hkbCompiledExpression::TYPE_REAL) {
      errors.push_back("\"" + expression.m_expression + "\": its variable holds no number");
      expression.m_assignment.m_index = -1;
      compiled = false;
    }
  }
  return compiled;
}

void hkbEvaluateExpressionModifier::Activate(hkbContext& /*context*/) {
  for (Expression& expression : m_expressions) {
    expression.m_wasTrue = false;
    expression.m_evaluated = false;
    expression.m_raised = false;
  }
}

void hkbEvaluateExpressionModifier::Update(hkbContext& context, float /*timestep*/) {
  hkbBehaviorGraph* graph = context.m_character != nullptr ? context.m_character->GetBehavior() : nullptr;
  // While disabled the flags stand still, so an expression last seen false that is true on
  // re-enabling counts as having turned true.
  if (graph == nullptr || !m_enable) return;
  for (Expression& expression : m_expressions) {
    if (!expression.m_compiled.IsCompiled()) continue;
    const float value = expression.m_compiled.Evaluate(graph->m_variableValueSet);
    // Also reached by expressions that assign nothing; their index is -1.
    hkbCompiledExpression::WriteVariable(expression.m_assignment, value, graph->m_variableValueSet);
    const bool isTrue = value != 0.0f;
    bool raise = false;
    // For the values 0, 1, 1, 0, 1 over five updates, the modes in order raise on update 2; on 2,
    // 3 and 5; on 2 and 5; and on 2 to 5.
    switch (expression.m_eventMode) {
      case EVENT_MODE_SEND_ONCE:
        raise = isTrue && !expression.m_raised;
        break;
      case EVENT_MODE_SEND_ON_TRUE:
        raise = isTrue;
        break;
      case EVENT_MODE_SEND_ON_FALSE_TO_TRUE:
        raise = isTrue && expression.m_evaluated && !expression.m_wasTrue;
        break;
      case EVENT_MODE_SEND_EVERY_FRAME_ONCE_TRUE:
        raise = isTrue || expression.m_raised;
        break;
      default:
        break;
    }
    if (raise && expression.m_assignmentEventIndex >= 0) {
      context.RaiseLocalEvent(expression.m_assignmentEventIndex, nullptr, this);
      expression.m_raised = true;
    }
    expression.m_wasTrue = isTrue;
    expression.m_evaluated = true;
  }
}

hkbNode* hkbEvaluateExpressionModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new hkbEvaluateExpressionModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  // The compiled programs are copied too, so the clone needs no Compile of its own for the same
  // variable indices.
  copy->m_expressions = m_expressions;
  return copy;
}
