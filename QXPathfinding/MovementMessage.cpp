/*
 * Supplies the defaults for messages with no IDs to visit and no action on the path follower.
 */
#include "QXPathfinding/MovementMessage.h"

#include "QXCore/QXAssert.h"

MovementMessage::~MovementMessage() {
  if (GetRefCount() != 0) ReportAssertionFailure("QXSystem\\QXTSmartPointer", 429, "Bad refcount");
}

void MovementMessage::VisitNumericIDs(QXPathingNumericIDVisitor&) {}

MovementActionHandler* MovementMessage::GetActionHandler() { return nullptr; }
