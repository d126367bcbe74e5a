#pragma once
// PathFollowerState: one movement-producing state of the path follower. Its
// Update fills the follower's plan and answers 1 when the state is done, 0
// while it goes on; the follower decides what comes next.

#include <cstdint>

class PathFollowerConditionTable;
class PathFollowerUpdateContext;
class QXPathingStreamRead;
class QXPathingStreamWrite;
struct MovementPlan;

class PathFollowerState {
 public:
  virtual ~PathFollowerState() = default;
  virtual uint32_t Update(PathFollowerUpdateContext& context, MovementPlan& plan) = 0;
  virtual bool Save(QXPathingStreamWrite& stream, const PathFollowerConditionTable& conditions) const = 0;
  virtual bool Load(QXPathingStreamRead& stream, const PathFollowerConditionTable& conditions) = 0;
};
