#pragma once
// IMovementQueryDeltas: the movement applied in the last update, and where
// it takes the actor next ("IMovementQueryDeltas").

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/IMovementInterface.h"

class IMovementQueryDeltas : public IMovementInterface {
 public:
  virtual float GetAppliedSpeed() const = 0;
  virtual const NiPoint3* GetAppliedMovementAngles() const = 0;
  virtual const NiPoint3* GetAppliedAngularSpeeds() const = 0;
  virtual void PredictPosition(NiPoint3& out) const = 0;
};
