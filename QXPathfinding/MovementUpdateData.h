#pragma once
// MovementUpdateData: the record an actor's owner fills and hands to every
// arbiter's Update, in stage order: the planner writes the planned movement,
// the handler the output, and the owner, once it has applied the movement,
// the applied time step and movement the post update stage reads.

#include <cstdint>

#include "QXPathfinding/MovementPlannedMovement.h"
#include "QXPathfinding/MovementUpdateOutput.h"

struct MovementUpdateData {
  float timeStep = 0.0f;
  // The owner's own value; no stage reads it.
  uint32_t ownerValue = 0;
  // Handed by address to the planner stage's agents.
  uint32_t updateValue = 0;
  MovementPlannedMovement planned;
  MovementUpdateOutput output;
  float appliedTimeStep = 0.0f;
  MovementUpdateOutput applied;
};
