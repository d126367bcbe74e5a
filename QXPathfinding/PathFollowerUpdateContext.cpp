/*
 * Gathers the inputs of one planner update and derives the end mode and movement parameters from
 * the request. Position and angles are copies taken in the constructor, so a later change to the
 * actor does not show in them.
 */
#include "QXPathfinding/PathFollowerUpdateContext.h"

#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementParameters.h"

PathFollowerUpdateContext::PathFollowerUpdateContext(const QXTSmartPointer<QXPathingRequest>& request_,
                                                     const QXTSmartPointer<QXPathingSolution>& path_,
                                                     IMovementState* movementState_,
                                                     IMovementInterfaceRegistry* registry_, NiPoint3* closestPoint_,
                                                     float currentParameter_, uint32_t updateValue_)
    : request(request_),
      path(path_),
      movementState(movementState_),
      registry(registry_),
      closestPoint(closestPoint_),
      currentParameter(currentParameter_),
      updateValue(updateValue_) {
  // The movement state is used without a null test, so the caller must pass a live one.
  movementState->GetPosition(position);
  movementState->GetAngles(angles);
}

uint32_t PathFollowerUpdateContext::GetEndMode() const {
  // The mask drops the upper six bits: an owner byte of 0x05 gives mode 1.
  return request ? uint32_t(request.Get()->m_goal.m_location.m_ownerByte & 0x03) : 0;
}

MovementParameters* PathFollowerUpdateContext::GetParameters(const QXPathingRequest* request) {
  // The cast also gives null when the extension is missing or of another type.
  return request != nullptr ? dynamic_cast<MovementParameters*>(request->m_extension.Get()) : nullptr;
}
