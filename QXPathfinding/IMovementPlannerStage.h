#pragma once
// IMovementPlannerStage: an agent's part in the planner stage ("Planner
// Stage"): its plan for the update.

#include <cstdint>

#include "QXPathfinding/IMovementInterface.h"
#include "QXSystem/QXFixedString.h"

struct MovementPlan;

class IMovementPlannerStage : public IMovementInterface {
 public:
  static const QXFixedString& GetStageName();

  // The agent's name.
  virtual QXFixedString GetName() const = 0;
  virtual void Plan(const uint32_t* updateValue, MovementPlan& plan) = 0;
  virtual void PlanDirect(const uint32_t* updateValue, uint8_t* result) = 0;
};
