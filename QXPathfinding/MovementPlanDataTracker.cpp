/*
 * Ignores the plans it is shown and lends out one static instance.
 */
#include "QXPathfinding/MovementPlanDataTracker.h"

void MovementPlanDataTracker::OnAgentPlanned(IMovementPlannerStage&, const MovementPlan&) {}

MovementPlanDataTracker* MovementPlanDataTracker::GetShared() {
  static MovementPlanDataTracker tracker;
  return &tracker;
}
