#pragma once
// PathFollowerConditionStopped: the actor moves slower than the stopped speed.

#include "QXPathfinding/PathFollowerCondition.h"

class PathFollowerConditionStopped : public PathFollowerCondition {
 public:
  // Below it an actor counts as stopped.
  static constexpr float kStoppedSpeed = 5.0f;

  bool Evaluate(const PathFollowerUpdateContext& context) const override;
};
