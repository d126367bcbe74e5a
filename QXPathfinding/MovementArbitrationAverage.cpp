/*
 * Sums in one pass, skipping items of weight 0; {0, 9}, {1, 4}, {3, 6} give 10 / 4 = 2.5.
 */
#include "QXPathfinding/MovementArbitrationAverage.h"

bool MovementArbitrationAverage::Arbitrate(IMovementArbitrationItemSource<float>& items, float& out) {
  MovementArbitrationItem<float> item;
  bool more = items.First(item);
  while (more && item.weight == 0.0f) more = items.Next(item);
  if (!more) return false;
  float sum = item.value;
  float total = item.weight;
  while (items.Next(item)) {
    if (item.weight == 0.0f) continue;
    sum += item.value;
    total += item.weight;
  }
  if (total < 0.0f) QX_REPORT("Arbitrate() - Total weight is negative?");
  // Weights such as 1 and -1 can cancel; returning here avoids the division and leaves out
  // untouched.
  if (total == 0.0f) return false;
  out = sum / total;
  return true;
}
