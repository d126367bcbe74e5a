#pragma once
// MovementPlannerAgent: the base of agents that take part in the planner
// stage only; the planning itself is the derived agent's.

#include "QXPathfinding/IMovementPlannerStage.h"
#include "QXPathfinding/MovementAgent.h"

class MovementPlannerAgent : public MovementAgent, public IMovementPlannerStage {
 public:
  QXFixedString GetName() const override = 0;
  // The planner stage for "Planner Stage", else null.
  IMovementInterface* QueryStageInterface(const QXFixedString& stageName) override;
};
