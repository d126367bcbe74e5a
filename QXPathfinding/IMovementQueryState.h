#pragma once
// IMovementQueryState: where the actor is told to face ("IMovementQueryState").

#include "QXPathfinding/IMovementInterface.h"

class MovementFaceTarget;

class IMovementQueryState : public IMovementInterface {
 public:
  virtual const MovementFaceTarget* GetFaceTarget() const = 0;
  // False while a face target holds the actor's facing.
  virtual bool ShouldFaceMovementDirection() const = 0;
};
