/*
 * Scans obstacle lists for the earliest entry time along a velocity: both functions start time at
 * its upper bound, FLT_MAX or the horizon, and lower it as obstacles are met.
 */
#include "QXPathfinding/MovementTimeOfImpact.h"

#include <cfloat>

namespace MovementTimeOfImpact {

bool AgainstMovingObstacles(const QXTArray<MovementMovingCircle>& obstacles, const NiPoint3& position,
                            const NiPoint3& velocity, bool skipSlow, float& time) {
  bool found = false;
  time = FLT_MAX;
  for (uint32_t i = 0; i < obstacles.GetSize() && !(found && time == 0.0f); ++i) {
    const MovementMovingCircle& obstacle = obstacles.GetData()[i];
    if (skipSlow && obstacle.velocity.SqrLength() <= 25.0f) continue;
    float entry = FLT_MAX, exit = FLT_MAX;
    if (VelocityObstacle::CircleCollisionTime(obstacle, position, velocity, entry, exit)) continue;
    if (!(entry > 0.0f)) {
      if (!((obstacle.velocity + velocity).Dot(obstacle.centre - position) > 0.0f)) continue;
      entry = 0.0f;
    }
    // An entry still at FLT_MAX is no meeting, so it must not set found.
    if (entry == FLT_MAX) continue;
    found = true;
    if (entry < time) time = entry;
  }
  return found;
}

bool IsClearOfStaticObstacles(const QXTArray<VelocityObstacle>& obstacles, const NiPoint3& position,
                              const NiPoint3& velocity, float horizon, float& time) {
  bool clear = true;
  time = horizon;
  for (uint32_t i = 0; i < obstacles.GetSize(); ++i) {
    float entry = FLT_MAX, exit = FLT_MAX;
    obstacles.GetData()[i].IntersectVelocity(position, velocity, entry, exit);
    // With horizon 2 and entries 3, 1.5 and 1.8, time ends at 1.5 and the result is false; an
    // entry exactly at the horizon still counts as clear.
    if (entry < time) {
      time = entry;
      clear = false;
    }
  }
  return clear;
}

}  // namespace MovementTimeOfImpact
