/*
 * Hands every caller the same never-null tracker, whose hook ignores its arguments.
 */
#include "QXPathfinding/HandlerDataTracker.h"

void HandlerDataTracker::OnAgentHandled(IMovementHandlerStage&, const void*) {}

HandlerDataTracker* HandlerDataTracker::GetShared() {
  static HandlerDataTracker tracker;
  return &tracker;
}
