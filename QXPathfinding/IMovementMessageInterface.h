#pragma once
// IMovementMessageInterface: where agents and arbiters send their messages
// ("IMovementMessageInterface"). Implemented by the owner.

#include "QXPathfinding/IMovementInterface.h"
#include "QXSystem/QXTSmartPointer.h"

class MovementMessage;

class IMovementMessageInterface : public IMovementInterface {
 public:
  virtual void SendMessage(const QXTSmartPointer<MovementMessage>& message) = 0;
};
