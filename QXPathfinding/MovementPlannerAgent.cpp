/*
 * Answers stage queries, casting first to the base that callers static_cast back to.
 */
#include "QXPathfinding/MovementPlannerAgent.h"

IMovementInterface* MovementPlannerAgent::QueryStageInterface(const QXFixedString& stageName) {
  return stageName == IMovementPlannerStage::GetStageName() ? static_cast<IMovementPlannerStage*>(this) : nullptr;
}
