/*
 * Stores a jump height and guides the path follower over a ledge: it approaches at the request's
 * speed, then moves on along the path.
 */
#include "QXPathfinding/MovementMessageJump.h"

#include "QXCore/QXAssert.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/PathFollowerUpdateContext.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"
#include "QXSystem/QXTSmartPointer.h"

uint32_t MovementMessageJump::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("MovementMessageJump");
  return key;
}

bool MovementMessageJump::Save(QXPathingStreamWrite& stream) const { return stream.WriteFloat(m_height); }

bool MovementMessageJump::Load(QXPathingStreamRead& stream) { return stream.ReadFloat(&m_height); }

bool MovementMessageJump::AdjustHalfwayTarget(PathFollowerUpdateContext&, float, float&) { return false; }

bool MovementMessageJump::GetStopSpeed(PathFollowerUpdateContext& context, float& speed) {
  const MovementParameters* parameters = context.GetParameters();
  // All three are needed for a speed; on failure the caller's value is left untouched.
  if (context.GetRequest() == nullptr || parameters == nullptr || context.movementState == nullptr) {
    ReportAssertionFailure(QX_SMART_POINTER_FILE, __LINE__, "Null pointer");
    return false;
  }
  speed = context.movementState->NormalizedToSpeed(parameters->GetSpeed());
  return true;
}

bool MovementMessageJump::GetNewParameter(PathFollowerUpdateContext& context, float& parameter) {
  // Counts from the actor's current parameter, not from the ledge's index, so a fraction is kept:
  // 3.5 becomes 4.5.
  parameter = context.currentParameter + 1.0f;
  return true;
}
