#pragma once
// MovementMessagePathFailed: no path could be followed for this request. The path is not
// stored: a loaded message has its request only.

#include "QXPathfinding/MovementMessageRequest.h"
#include "QXPathfinding/QXPathingSolution.h"

class MovementMessagePathFailed : public MovementMessageRequest {
 public:
  MovementMessagePathFailed() : MovementMessageRequest(QXTSmartPointer<QXPathingRequest>()) {}
  MovementMessagePathFailed(const QXTSmartPointer<QXPathingRequest>& request,
                            const QXTSmartPointer<QXPathingSolution>& path)
      : MovementMessageRequest(request), m_path(path) {}
  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override { return GetClassTypeKey(); }

  QXTSmartPointer<QXPathingSolution> m_path;
};
