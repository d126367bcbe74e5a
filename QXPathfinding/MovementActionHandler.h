#pragma once
// MovementActionHandler: how a message acts on the path follower when it
// reaches the message's path node: a half-way target pulled back, a speed
// to stop at, a new path parameter. Each answers whether it applies.

class MovementPathFollowerContext;

class MovementActionHandler {
 public:
  virtual ~MovementActionHandler() = default;
  virtual bool AdjustHalfwayTarget(MovementPathFollowerContext& context, float nodeIndex, float& target) = 0;
  virtual bool GetStopSpeed(MovementPathFollowerContext& context, float& speed) = 0;
  virtual bool GetNewParameter(MovementPathFollowerContext& context, float& parameter) = 0;
};
