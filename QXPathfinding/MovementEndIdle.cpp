/*
 * Checks on destruction that no counted reference to the idle remains.
 */
#include "QXPathfinding/MovementEndIdle.h"

#include "QXCore/QXAssert.h"

MovementEndIdle::~MovementEndIdle() {
  if (GetRefCount() != 0) ReportAssertionFailure("QXSystem\\QXTSmartPointer", 429, "Bad refcount");
}
