#pragma once
// MovementArbitrationVectorSum: the sum of the velocities of the proposed
// translations whose weight is not 0 (the weight filters, it does not
// scale). A sum of exactly zero, or no proposals, falls back to the
// maximum-weight choice over the same items.

#include "QXPathfinding/MovementArbitrationFunction.h"
#include "QXPathfinding/MovementVector.h"

class MovementArbitrationVectorSum : public MovementArbitrationFunction<MovementVector> {
 public:
  bool Arbitrate(IMovementArbitrationItemSource<MovementVector>& items, MovementVector& out) override;
};
