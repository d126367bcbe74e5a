#pragma once
// hkbEvaluateExpressionModifier: evaluates its expressions (compiled once
// when the project links) on every update while it is active. An
// expression may assign its value to a variable of its behaviour and may
// raise an event of its behaviour by its event mode. An expression that did
// not compile does nothing.

#include <string>
#include <vector>

#include "Platform/Havok/hkbCompiledExpression.h"
#include "Platform/Havok/hkbModifier.h"

class hkbEvaluateExpressionModifier : public hkbModifier {
 public:
  // When an expression raises its event (the file's numbers).
  enum EventMode : int8_t {
    EVENT_MODE_SEND_ONCE = 0,                 // the first update it is true after activation
    EVENT_MODE_SEND_ON_TRUE = 1,              // every update it is true
    EVENT_MODE_SEND_ON_FALSE_TO_TRUE = 2,     // each update it turns true (not on the first)
    EVENT_MODE_SEND_EVERY_FRAME_ONCE_TRUE = 3,  // every update from the first it is true
  };
  struct Expression {
    std::string m_expression;
    int32_t m_assignmentVariableIndex = -1;  // local to the behaviour, -1 none
    int32_t m_assignmentEventIndex = -1;     // local to the behaviour, -1 none
    int8_t m_eventMode = EVENT_MODE_SEND_ONCE;
    // Set by Compile.
    hkbCompiledExpression m_compiled;
    hkbCompiledExpression::Variable m_assignment;
    // Running state since activation.
    bool m_wasTrue = false;
    bool m_evaluated = false;
    bool m_raised = false;
  };

  void Read(hkxMemberReader& reader) override;
  // Compiles every expression against graph (the behaviour holding the
  // modifier); false with one line per expression that failed in errors.
  bool Compile(const hkbBehaviorGraph& graph, std::vector<std::string>& errors);
  void Activate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;

  std::vector<Expression> m_expressions;
};
