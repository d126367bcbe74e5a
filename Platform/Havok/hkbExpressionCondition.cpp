/*
 * Answers a transition from an expression over the character's current variable words; Compile has
 * to run after Read, or the condition stays false.
 */
#include "Platform/Havok/hkbExpressionCondition.h"

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbContext.h"

void hkbExpressionCondition::Read(hkxMemberReader& reader) { reader.String("expression", m_expression); }

bool hkbExpressionCondition::IsTrue(const hkbContext& context) const {
  const hkbBehaviorGraph* graph = context.m_character != nullptr ? context.m_character->GetBehavior() : nullptr;
  // Without a character or behaviour there are no words to evaluate.
  if (graph == nullptr || !m_compiled.IsCompiled()) return false;
  return m_compiled.Evaluate(graph->m_variableValueSet) != 0.0f;
}
