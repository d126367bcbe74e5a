#pragma once
// PathFollowerCondition: tells a path follower state when it is done. The
// follower owns its conditions; states refer to them by table index when
// saved. Conditions that hold a value save it themselves.

class PathFollowerUpdateContext;
class QXPathingStreamRead;
class QXPathingStreamWrite;

class PathFollowerCondition {
 public:
  virtual ~PathFollowerCondition() = default;
  virtual bool Evaluate(const PathFollowerUpdateContext& context) const = 0;
  virtual bool Save(QXPathingStreamWrite&) const { return true; }
  virtual bool Load(QXPathingStreamRead&) { return true; }
};
