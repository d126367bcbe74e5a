#pragma once
// QXhkbUtils::CompileExpressionFunctor: the inspection callbacks that
// compile every expression of a graph once when its project links: the
// expression modifiers' expressions and the expression conditions of every
// state's transitions and of each machine's wildcard transitions, each
// against the behaviour that holds it. An expression that does not compile
// gives an ANIMATION warning and stays uncompiled (never true, assigns
// nothing).

#include "QXAnimation/QXhkbGraphInspection.h"

namespace QXhkbUtils {

class CompileExpressionFunctor : public GraphInspectionFunctor {
 public:
  bool VisitNode(GraphInspectionContext& context, hkbNode* node, const GraphInspectionPath& path) override;
  bool VisitStateMachine(GraphInspectionContext& context, hkbStateMachine* machine, const GraphInspectionPath& path,
                         std::vector<GraphInspectionState>& states) override;
};

// Compiles the expressions of the character's behaviour graph (nothing
// without one), active or not.
void CompileExpressions(hkbCharacter& character);
// The same over graph, for a link that runs before the character has its
// own copy of the graph.
void CompileExpressions(hkbCharacter& character, hkbBehaviorGraph* graph);

}  // namespace QXhkbUtils
