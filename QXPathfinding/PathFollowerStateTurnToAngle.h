#pragma once
// PathFollowerStateTurnToAngle: turns the actor in place until it faces its
// face target, unless the actor's own facing is held elsewhere.

#include "QXPathfinding/MovementFaceTarget.h"
#include "QXPathfinding/PathFollowerState.h"

class PathFollowerStateTurnToAngle : public PathFollowerState {
 public:
  // Copies the target; one of kind 0 is reported and copied all the same.
  void init(const MovementFaceTarget& target);

  uint32_t Update(PathFollowerUpdateContext& context, MovementPlan& plan) override;
  // The face target's own form.
  bool Save(QXPathingStreamWrite& stream, const PathFollowerConditionTable& conditions) const override;
  bool Load(QXPathingStreamRead& stream, const PathFollowerConditionTable& conditions) override;

  MovementFaceTarget m_target;
};
