/*
 * Saving and loading both go through the pathing factory, and its success or failure is handed
 * back to the caller.
 */
#include "QXPathfinding/MovementMessageRequest.h"

#include "QXPathfinding/QXTPathingFactory.h"

bool MovementMessageRequest::Save(QXPathingStreamWrite& stream) const {
  return QXTPathingFactory<QXPathingRequest>::SaveSmartPointer(stream, m_request);
}

bool MovementMessageRequest::Load(QXPathingStreamRead& stream) {
  return QXTPathingFactory<QXPathingRequest>::LoadSmartPointer(stream, m_request);
}
