/*
 * Adds velocities as plain vectors, then splits the result into direction and speed.
 */
#include "QXPathfinding/MovementArbitrationVectorSum.h"

#include "QXPathfinding/MovementArbitrationMaxWeight.h"

bool MovementArbitrationVectorSum::Arbitrate(IMovementArbitrationItemSource<MovementVector>& items,
                                             MovementVector& out) {
  NiPoint3 sum(0.0f, 0.0f, 0.0f);
  MovementArbitrationItem<MovementVector> item;
  item.value.Set(0.0f, 0.0f, 0.0f, 0.0f);
  for (bool more = items.First(item); more; more = items.Next(item)) {
    if (item.weight == 0.0f) continue;
    NiPoint3 velocity;
    item.value.GetVelocity(velocity);
    sum = sum + velocity;
  }
  // Opposed velocities such as (1, 0, 0) and (-1, 0, 0) cancel and leave no direction to set. The
  // fallback calls First again, so the source must be able to restart.
  if (sum.x == 0.0f && sum.y == 0.0f && sum.z == 0.0f) {
    MovementArbitrationMaxWeight<MovementVector> maximum;
    return maximum.Arbitrate(items, out);
  }
  out.SetFromDirection(sum);
  out.SetSpeed(sum.Length());
  return true;
}
