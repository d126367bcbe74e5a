#pragma once
// IMovementQueryActorAvoidance: whether an actor being avoided is close, and
// the nearby actors as moving obstacles ("IMovementQueryActorAvoidance").

#include "QXCore/QXTArray.h"
#include "QXPathfinding/IMovementInterface.h"
#include "QXPathfinding/MovementMovingCircle.h"

class IMovementQueryActorAvoidance : public IMovementInterface {
 public:
  // Closer than both radii and extraDistance together.
  virtual bool IsActorNear(float extraDistance) const = 0;
  // Replaces obstacles by the avoided actors the request lets this actor
  // avoid; whether there are any.
  virtual bool AddMovingObstacles(QXTArray<MovementMovingCircle>& obstacles) const = 0;
};
