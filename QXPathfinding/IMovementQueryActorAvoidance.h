#pragma once
// IMovementQueryActorAvoidance: whether an actor being avoided is close
// ("IMovementQueryActorAvoidance").

#include "QXPathfinding/IMovementInterface.h"

class IMovementQueryActorAvoidance : public IMovementInterface {
 public:
  // Closer than both radii and extraDistance together.
  virtual bool IsActorNear(float extraDistance) const = 0;
};
