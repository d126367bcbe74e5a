#pragma once
// PathFollowerStateHoldDirection: keeps a fixed direction and speed until
// its condition holds.

#include "QXPathfinding/MovementVector.h"
#include "QXPathfinding/PathFollowerState.h"

class PathFollowerCondition;

class PathFollowerStateHoldDirection : public PathFollowerState {
 public:
  PathFollowerStateHoldDirection() { m_direction.Set(0.0f, 0.0f, 0.0f, 0.0f); }
  void init(const NiPoint3& angles, float speed, PathFollowerCondition* condition);

  // Writes the translation every update; 1 once the condition holds.
  uint32_t Update(PathFollowerUpdateContext& context, MovementPlan& plan) override;
  // The three angles and the speed, then the condition's index.
  bool Save(QXPathingStreamWrite& stream, const PathFollowerConditionTable& conditions) const override;
  bool Load(QXPathingStreamRead& stream, const PathFollowerConditionTable& conditions) override;

  MovementVector m_direction;
  PathFollowerCondition* m_condition = nullptr;
};
