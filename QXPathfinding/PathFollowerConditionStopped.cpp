/*
 * Compares the movement state's current speed with kStoppedSpeed; exactly 5 still counts as
 * moving.
 */
#include "QXPathfinding/PathFollowerConditionStopped.h"

#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/PathFollowerUpdateContext.h"

bool PathFollowerConditionStopped::Evaluate(const PathFollowerUpdateContext& context) const {
  return context.movementState->GetSpeed() < kStoppedSpeed;
}
