#pragma once
// IMovementSetState: tells an actor what to face and how fast to turn
// ("IMovementSetState").

#include "QXPathfinding/IMovementInterface.h"

class MovementFaceTarget;

class IMovementSetState : public IMovementInterface {
 public:
  virtual void SetState(const MovementFaceTarget& target, float maxRotationSpeed, float angularAcceleration) = 0;
  // Turns at the normal rates (1.0 each).
  virtual void SetStateDefault(const MovementFaceTarget& target) = 0;
};
