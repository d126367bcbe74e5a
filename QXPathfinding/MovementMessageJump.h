#pragma once
// MovementMessageJump: the message of a ledge node: jump with this height
// buffer. It acts on the path follower too: the actor slows to the request's
// speed before the ledge and goes on one node past it.

#include "QXPathfinding/MovementActionHandler.h"
#include "QXPathfinding/MovementMessage.h"

class MovementMessageJump : public MovementMessage, public MovementActionHandler {
 public:
  explicit MovementMessageJump(float height = 0.0f) : m_height(height) {}
  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override { return GetClassTypeKey(); }
  // The height as one float.
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;
  MovementActionHandler* GetActionHandler() override { return this; }

  // The target stays as it is.
  bool AdjustHalfwayTarget(PathFollowerUpdateContext& context, float nodeIndex, float& target) override;
  // The request's speed through the movement state; "Null pointer" and false
  // without a request or its movement parameters.
  bool GetStopSpeed(PathFollowerUpdateContext& context, float& speed) override;
  // One node past the ledge.
  bool GetNewParameter(PathFollowerUpdateContext& context, float& parameter) override;

  float m_height;
};
