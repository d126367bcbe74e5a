#pragma once
// hkbExpressionCondition: a transition condition given as an expression
// over the graph's variables (hkbCompiledExpression), compiled once when
// its project links. An expression that did not compile is never true.

#include <string>

#include "Platform/Havok/hkbCompiledExpression.h"
#include "Platform/Havok/hkbCondition.h"
#include "Platform/Havok/hkxMemberReader.h"

class hkbExpressionCondition : public hkbCondition {
 public:
  void Read(hkxMemberReader& reader);
  // Compiles the expression against graph (the behaviour that holds the
  // transition); false with the reason in error.
  bool Compile(const hkbBehaviorGraph& graph, std::string& error) {
    return m_compiled.Compile(m_expression, graph, error);
  }
  // Non-zero over the character's graph variables.
  bool IsTrue(const hkbContext& context) const override;

  std::string m_expression;
  hkbCompiledExpression m_compiled;
};
