/*
 * Gives every event an empty handler, so a derived tracker overrides just those it needs, and
 * holds the shared instance.
 */
#include "QXPathfinding/PathManagerDataTracker.h"

#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"

void PathManagerDataTracker::OnAgentAction(IMovementPathManagerStage&, const uint32_t*) {}

void PathManagerDataTracker::OnNewRequest(const QXTSmartPointer<QXPathingRequest>&) {}

void PathManagerDataTracker::OnPathChanged(const QXTSmartPointer<QXPathingRequest>&,
                                           const QXTSmartPointer<QXPathingSolution>&) {}

PathManagerDataTracker* PathManagerDataTracker::GetShared() {
  // The language constructs this once even if threads race to the first call; callers must not
  // delete it.
  static PathManagerDataTracker tracker;
  return &tracker;
}
