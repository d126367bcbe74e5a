#pragma once
// MovementMessageNewPath: the actor's current path is a new one, for this request.

#include "QXPathfinding/MovementMessageRequest.h"

class MovementMessageNewPath : public MovementMessageRequest {
 public:
  explicit MovementMessageNewPath(const QXTSmartPointer<QXPathingRequest>& request = QXTSmartPointer<QXPathingRequest>())
      : MovementMessageRequest(request) {}
  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override { return GetClassTypeKey(); }
};
