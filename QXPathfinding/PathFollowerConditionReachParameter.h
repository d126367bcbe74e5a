#pragma once
// PathFollowerConditionReachParameter: the actor has reached a path
// parameter, or, nearly stopped, is within 0.1 of it or a unit of its point.

#include "QXPathfinding/PathFollowerCondition.h"

class PathFollowerConditionReachParameter : public PathFollowerCondition {
 public:
  bool Evaluate(const PathFollowerUpdateContext& context) const override;
  // The parameter as one float.
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  float m_parameter = 0.0f;
};
