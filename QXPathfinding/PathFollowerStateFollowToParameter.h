#pragma once
// PathFollowerStateFollowToParameter: walks the actor along the path, a
// little ahead of its closest path point and drawn back towards the path,
// until its condition holds; it tells the planner how far the next stop is
// and at what speed the actor should get there.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/PathFollowerState.h"

class PathFollowerCondition;
class QXPathingSolution;

class PathFollowerStateFollowToParameter : public PathFollowerState {
 public:
  // Reports a missing path or request and an end parameter outside the
  // path's nodes; the values are stored all the same.
  void init(PathFollowerUpdateContext& context, float endParameter, float stopSpeed, float stopParameter,
            PathFollowerCondition* condition);
  // Path distance from the current parameter to the stop (to the last node in end mode 1).
  float GetDistanceToStop(const PathFollowerUpdateContext& context) const;
  // Blends the way to the look-ahead point with the path's own direction.
  static bool ComputeFollowDirection(const PathFollowerUpdateContext& context, NiPoint3& out);
  // The path's unit direction at parameter, taken to agree with reference.
  static bool GetPathDirection(const QXPathingSolution& solution, const NiPoint3& reference, float parameter,
                               const NiPoint3& point, NiPoint3& out);

  uint32_t Update(PathFollowerUpdateContext& context, MovementPlan& plan) override;
  // Three floats, then the condition's index.
  bool Save(QXPathingStreamWrite& stream, const PathFollowerConditionTable& conditions) const override;
  bool Load(QXPathingStreamRead& stream, const PathFollowerConditionTable& conditions) override;

  float m_endParameter = 0.0f;
  float m_stopSpeed = 0.0f;
  float m_stopParameter = 0.0f;
  PathFollowerCondition* m_condition = nullptr;
};
