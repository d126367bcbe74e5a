/*
 * Accepts an actor that has passed the parameter at once, and one that has nearly stopped just
 * short of it by two looser tests, so that it does not wait for a point it will not quite reach.
 */
#include "QXPathfinding/PathFollowerConditionReachParameter.h"

#include <cmath>

#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/PathFollowerConditionStopped.h"
#include "QXPathfinding/PathFollowerUpdateContext.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

bool PathFollowerConditionReachParameter::Evaluate(const PathFollowerUpdateContext& context) const {
  if (m_parameter <= context.currentParameter) return true;
  // An actor still moving gets no tolerance and has to reach the parameter itself.
  if (!(context.movementState->GetSpeed() < PathFollowerConditionStopped::kStoppedSpeed)) return false;
  if (std::fabs(m_parameter - context.currentParameter) <= 0.1f) return true;
  NiPoint3 point;
  if (context.path && context.GetPath()->GetPathNodeCount() != 0) {
    context.GetPath()->GetPositionAtParam(m_parameter, point);
    const float dx = point.x - context.position.x;
    const float dy = point.y - context.position.y;
    // Height is ignored. Offsets of 0.6 and 0.6 give 0.72 and pass; 0.8 and 0.8 give 1.28 and
    // fail.
    return dx * dx + dy * dy < 1.0f;
  }
  return false;
}

bool PathFollowerConditionReachParameter::Save(QXPathingStreamWrite& stream) const {
  return stream.WriteFloat(m_parameter);
}

bool PathFollowerConditionReachParameter::Load(QXPathingStreamRead& stream) { return stream.ReadFloat(&m_parameter); }
