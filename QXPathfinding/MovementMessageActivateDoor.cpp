/*
 * Answers the path follower at a door node according to the door's auto-load fade distance. With a
 * positive distance the half-way target moves back along the path and the actor keeps the
 * request's speed; otherwise the target is left alone and the stop speed is 0.
 */
#include "QXPathfinding/MovementMessageActivateDoor.h"

#include "QXPathfinding/IMovementMessageInterface.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementMessageApproachingDoor.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/PathFollowerUpdateContext.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

uint32_t MovementMessageActivateDoor::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("MovementMessageActivateDoor");
  return key;
}

bool MovementMessageActivateDoor::AdjustHalfwayTarget(PathFollowerUpdateContext& context, float nodeIndex,
                                                      float& target) {
  if (!m_door || context.GetPath() == nullptr) return false;
  const float fade = m_door.Get()->GetAutoLoadFadeDistance();
  // Written as a negated test so that a NaN distance is turned away too.
  if (!(fade > 0.0f)) return false;
  float found = nodeIndex;
  NiPoint3 point;
  context.GetPath()->FindPointAtDistance(nodeIndex, fade, false, found, point, 0.01f);
  // The larger parameter wins: with the actor at 3.4, a found point at 2.9 gives 3.4 and one at
  // 4.2 gives 4.2.
  target = found < context.currentParameter ? context.currentParameter : found;
  return true;
}

bool MovementMessageActivateDoor::GetStopSpeed(PathFollowerUpdateContext& context, float& speed) {
  const float fade = m_door ? m_door.Get()->GetAutoLoadFadeDistance() : 0.0f;
  if (!(fade > 0.0f)) {
    speed = 0.0f;
    return true;
  }
  // Sent on every call that gets this far, provided the owner offers the interface.
  if (IMovementMessageInterface* messages = context.Query<IMovementMessageInterface>("IMovementMessageInterface")) {
    messages->SendMessage(QXTSmartPointer<MovementMessage>(new MovementMessageApproachingDoor(m_door)));
  }
  const MovementParameters* parameters = context.GetParameters();
  speed = context.movementState->NormalizedToSpeed(parameters != nullptr ? parameters->GetSpeed() : 0.0f);
  return true;
}

bool MovementMessageActivateDoor::GetNewParameter(PathFollowerUpdateContext& context, float& parameter) {
  parameter = context.currentParameter;
  return true;
}
