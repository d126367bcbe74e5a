#pragma once
// MovementMessageRequest: the base of the messages about a pathing request
// (new path, path complete, path failed). Stored as the request alone, as a
// pathing object.

#include "QXPathfinding/MovementMessage.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXSystem/QXTSmartPointer.h"

class MovementMessageRequest : public MovementMessage {
 public:
  explicit MovementMessageRequest(const QXTSmartPointer<QXPathingRequest>& request) : m_request(request) {}
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  QXTSmartPointer<QXPathingRequest> m_request;
};
