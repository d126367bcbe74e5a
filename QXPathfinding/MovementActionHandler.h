#pragma once
// MovementActionHandler: how a message acts on the path follower when it
// reaches the message's path node: a half-way target pulled back, a speed
// to stop at, a new path parameter. Each answers whether it applies.

class PathFollowerUpdateContext;

class MovementActionHandler {
 public:
  virtual ~MovementActionHandler() = default;
  virtual bool AdjustHalfwayTarget(PathFollowerUpdateContext& context, float nodeIndex, float& target) = 0;
  virtual bool GetStopSpeed(PathFollowerUpdateContext& context, float& speed) = 0;
  virtual bool GetNewParameter(PathFollowerUpdateContext& context, float& parameter) = 0;
};
