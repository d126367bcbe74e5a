#pragma once
// MovementSelectIdleUtils: chooses, through the owner's idle selection, the
// idle an actor plays standing at a path's start or end or while slowing to
// a stop on it, and where that idle leaves the actor. Keeps no state.

#include <cstdint>

#include "QXPathfinding/IMovementSelectIdle.h"

class IMovementQueryPathFollowing;
class IMovementState;
struct MovementIdlePlacement;

namespace MovementSelectIdleUtils {

// The shared filter that takes the first candidate.
IMovementSelectIdle::IIdleFilter& GetDefaultIdleFilter();
// Turning in place towards the path's end facing; the idle must end within
// the end radius to be placed there, else the actor stays where it is.
bool SelectIdleStanding(IMovementState& state, IMovementSelectIdle& service, IMovementQueryPathFollowing& path,
                        MovementIdleInfo& idle, MovementIdlePlacement& placement);
// Slowing from speed over distanceToStop; the idle is placed on the path.
bool SelectIdleAtSpeed(IMovementState& state, IMovementSelectIdle& service, IMovementQueryPathFollowing& path,
                       float speed, float deceleration, float distanceToStop, float stopSpeed,
                       MovementIdleInfo& idle, MovementIdlePlacement& placement);

}  // namespace MovementSelectIdleUtils
