#pragma once
// MovementArbitrationAverage: the sum of the values of the items with a
// weight, divided by the sum of their weights. The values enter unweighted: a
// source that wants a weighted mean supplies values already multiplied.

#include "QXPathfinding/MovementArbitrationFunction.h"

class MovementArbitrationAverage : public MovementArbitrationFunction<float> {
 public:
  bool Arbitrate(IMovementArbitrationItemSource<float>& items, float& out) override;
};
