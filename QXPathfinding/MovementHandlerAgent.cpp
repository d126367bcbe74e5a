/*
 * Hands out the agent's own handler interface when the stage name matches.
 */
#include "QXPathfinding/MovementHandlerAgent.h"

IMovementInterface* MovementHandlerAgent::QueryStageInterface(const QXFixedString& stageName) {
  return stageName == IMovementHandlerStage::GetStageName() ? static_cast<IMovementHandlerStage*>(this) : nullptr;
}
