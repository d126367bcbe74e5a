#pragma once
// IMovementInterfaceRegistry: the owner's table of the interfaces movement
// agents and arbiters offer each other, by name. Implemented by the owner.

#include "QXPathfinding/IMovementInterface.h"
#include "QXSystem/QXFixedString.h"

class IMovementInterfaceRegistry {
 public:
  virtual ~IMovementInterfaceRegistry() = default;
  virtual void RegisterInterface(const QXFixedString& name, IMovementInterface* movementInterface) = 0;
  // Null when nothing is registered under name.
  virtual IMovementInterface* QueryInterface(const QXFixedString& name) = 0;
  virtual void UnregisterInterface(const QXFixedString& name) = 0;
};
