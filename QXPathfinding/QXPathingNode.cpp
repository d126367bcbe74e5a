/*
 * Checks a path node's message against its location's transition flag, and tells door nodes by the
 * message's type key.
 */
#include "QXPathfinding/QXPathingNode.h"

#include "QXCore/QXAssert.h"
#include "QXPathfinding/MovementMessageActivateDoor.h"

QXPathingNode::QXPathingNode(const QXPathingLocation& location, const QXTSmartPointer<MovementMessage>& message)
    : m_location(location) {
  // Its check reads the flags of m_location, which the initialiser above has already set.
  SetMessage(message);
}

void QXPathingNode::SetMessage(const QXTSmartPointer<MovementMessage>& message) {
  if (message && IsTransition()) QX_REPORT("Node cannot be both a transition AND have an action");
  m_message = message;
}

bool QXPathingNode::IsDoorNode() const {
  return m_message && m_message->GetTypeKey() == MovementMessageActivateDoor::GetClassTypeKey();
}
