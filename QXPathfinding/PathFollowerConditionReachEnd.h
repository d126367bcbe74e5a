#pragma once
// PathFollowerConditionReachEnd: the actor has passed a path parameter and,
// when the path must be followed to its end, stands at the last node or
// has nearly stopped.

#include "QXPathfinding/PathFollowerCondition.h"

class PathFollowerConditionReachEnd : public PathFollowerCondition {
 public:
  bool Evaluate(const PathFollowerUpdateContext& context) const override;
  // The parameter as one float.
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  float m_parameter = 0.0f;
};
