#pragma once
// MovementHandlerAgent: the base of agents that take part in the handler
// stage; the handling itself is the derived agent's.

#include "QXPathfinding/IMovementHandlerStage.h"
#include "QXPathfinding/MovementAgent.h"

class MovementHandlerAgent : public MovementAgent, public IMovementHandlerStage {
 public:
  QXFixedString GetName() const override = 0;
  // The handler stage for "Handler Stage", else null.
  IMovementInterface* QueryStageInterface(const QXFixedString& stageName) override;
};
