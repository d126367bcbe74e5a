#pragma once
// MovementMessagePathComplete: the path of this request was followed to its end. The path is
// not stored: a loaded message has its request only.

#include "QXPathfinding/MovementMessageRequest.h"
#include "QXPathfinding/QXPathingSolution.h"

class MovementMessagePathComplete : public MovementMessageRequest {
 public:
  MovementMessagePathComplete() : MovementMessageRequest(QXTSmartPointer<QXPathingRequest>()) {}
  MovementMessagePathComplete(const QXTSmartPointer<QXPathingRequest>& request,
                              const QXTSmartPointer<QXPathingSolution>& path)
      : MovementMessageRequest(request), m_path(path) {}
  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override { return GetClassTypeKey(); }

  QXTSmartPointer<QXPathingSolution> m_path;
};
