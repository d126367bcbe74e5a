#pragma once
// IMovementSetPathFollowing: stops the path follower ("IMovementSetPathFollowing").

#include <cstdint>

#include "QXPathfinding/IMovementInterface.h"

class IMovementSetPathFollowing : public IMovementInterface {
 public:
  // 0 nothing changed, 1 stopping at the end it has reached, 2 the path dropped.
  virtual uint32_t StopPathFollowing(bool onlyIfArrived) = 0;
};
