#pragma once
// PathManagerDataTracker: a debugging hook that sees the path manager
// stage's agent actions, new requests and path changes. The shared one does
// nothing.

#include <cstdint>

#include "QXSystem/QXTSmartPointer.h"

class IMovementPathManagerStage;
class QXPathingRequest;
class QXPathingSolution;

class PathManagerDataTracker {
 public:
  virtual ~PathManagerDataTracker() = default;
  virtual void OnAgentAction(IMovementPathManagerStage& agent, const uint32_t* action);
  virtual void OnNewRequest(const QXTSmartPointer<QXPathingRequest>& request);
  virtual void OnPathChanged(const QXTSmartPointer<QXPathingRequest>& request,
                             const QXTSmartPointer<QXPathingSolution>& path);

  // Made on first use, kept until exit.
  static PathManagerDataTracker* GetShared();
};
