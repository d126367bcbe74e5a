#pragma once
// PathFollowerUpdateContext: what the path follower's active state works
// from in one planner update: the actor's place and angles read once, the
// request and solution held for the update, the owner's services, the
// follower's closest path point and its parameter. Built on the stack.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXSystem/QXTSmartPointer.h"

class IMovementInterfaceRegistry;
class IMovementState;
class MovementParameters;

class PathFollowerUpdateContext {
 public:
  PathFollowerUpdateContext(const QXTSmartPointer<QXPathingRequest>& request,
                            const QXTSmartPointer<QXPathingSolution>& path, IMovementState* movementState,
                            IMovementInterfaceRegistry* registry, NiPoint3* closestPoint, float currentParameter,
                            uint32_t updateValue);
  PathFollowerUpdateContext(const PathFollowerUpdateContext&) = delete;
  PathFollowerUpdateContext& operator=(const PathFollowerUpdateContext&) = delete;

  QXPathingRequest* GetRequest() const { return request.Get(); }
  QXPathingSolution* GetPath() const { return path.Get(); }
  // The request's movement parameters (its extension), null without.
  static MovementParameters* GetParameters(const QXPathingRequest* request);
  MovementParameters* GetParameters() const { return GetParameters(request.Get()); }
  // The low two bits of the goal's kind byte; 1: the path is followed to its last node.
  uint32_t GetEndMode() const;
  // The service registered under name, null without a registry or service.
  template <class Interface>
  Interface* Query(const char* name) const;

  NiPoint3 position;
  NiPoint3 angles;
  QXTSmartPointer<QXPathingRequest> request;
  QXTSmartPointer<QXPathingSolution> path;
  IMovementState* movementState;
  IMovementInterfaceRegistry* registry;
  NiPoint3* closestPoint;
  float currentParameter;
  uint32_t updateValue;
};

#include "QXPathfinding/IMovementInterfaceRegistry.h"

template <class Interface>
Interface* PathFollowerUpdateContext::Query(const char* name) const {
  if (registry == nullptr) return nullptr;
  return dynamic_cast<Interface*>(registry->QueryInterface(QXFixedString(name)));
}
