#pragma once
// MovementTimeOfImpact: when a point moving along a velocity first meets the
// moving obstacles (other actors) of a planned movement, and whether it stays
// clear of the static ones within a horizon. Times are in units of the
// velocity. Pure functions; any thread.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/MovementMovingCircle.h"
#include "QXPathfinding/VelocityObstacle.h"

namespace MovementTimeOfImpact {

// Whether any obstacle is met, with the earliest time (0 stops the search).
// A contact already under way counts (as 0) only while the two close in.
// skipSlow leaves out obstacles moving at 5 or less.
bool AgainstMovingObstacles(const QXTArray<MovementMovingCircle>& obstacles, const NiPoint3& position,
                            const NiPoint3& velocity, bool skipSlow, float& time);
// False, with the entry time, when a static obstacle is entered before
// the horizon (and before any earlier entry).
bool IsClearOfStaticObstacles(const QXTArray<VelocityObstacle>& obstacles, const NiPoint3& position,
                              const NiPoint3& velocity, float horizon, float& time);

}  // namespace MovementTimeOfImpact
