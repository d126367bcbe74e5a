#pragma once
// MovementArbitrationMaxWeight: the value of the item with the greatest
// weight, the first of equals. The first item's value is written even when
// no item has a weight above 0, which alone answers true. A NaN weight
// never wins and, as the best, is reported like a negative one.

#include "QXPathfinding/MovementArbitrationFunction.h"

template <class Value>
class MovementArbitrationMaxWeight : public MovementArbitrationFunction<Value> {
 public:
  bool Arbitrate(IMovementArbitrationItemSource<Value>& items, Value& out) override {
    MovementArbitrationItem<Value> item;
    if (!items.First(item)) return false;
    out = item.value;
    float best = item.weight;
    while (items.Next(item)) {
      if (item.weight > best) {
        out = item.value;
        best = item.weight;
      }
    }
    if (!(best >= 0.0f)) {
      ReportAssertionFailure("QXPathfinding\\MovementArbitrationMaxWeight", 91, "Arbitrate() - Max weight is negative?");
    }
    return best > 0.0f;
  }
};
