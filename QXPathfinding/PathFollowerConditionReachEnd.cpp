/*
 * Ends a follow step in two stages. The path parameter must be reached first; in end mode 1 the
 * actor must then also be at the last node or slower than the speed limit shared with
 * PathFollowerConditionStopped.
 */
#include "QXPathfinding/PathFollowerConditionReachEnd.h"

#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/PathFollowerConditionStopped.h"
#include "QXPathfinding/PathFollowerUpdateContext.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

bool PathFollowerConditionReachEnd::Evaluate(const PathFollowerUpdateContext& context) const {
  if (!(m_parameter <= context.currentParameter)) return false;
  if (context.GetEndMode() != 1) return true;
  const QXPathingSolution* path = context.GetPath();
  // Parameters count nodes from 0, so with five nodes the last one is at 4. The empty path is
  // ruled out before the subtraction, and then only the speed decides.
  if (path != nullptr && path->GetPathNodeCount() != 0 &&
      context.currentParameter >= float(path->GetPathNodeCount() - 1)) {
    return true;
  }
  return context.movementState->GetSpeed() < PathFollowerConditionStopped::kStoppedSpeed;
}

bool PathFollowerConditionReachEnd::Save(QXPathingStreamWrite& stream) const { return stream.WriteFloat(m_parameter); }

bool PathFollowerConditionReachEnd::Load(QXPathingStreamRead& stream) { return stream.ReadFloat(&m_parameter); }
