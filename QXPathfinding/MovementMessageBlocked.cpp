/*
 * Computes the type key on the first call and keeps it.
 */
#include "QXPathfinding/MovementMessageBlocked.h"

#include "QXPathfinding/QXPathingStreamWrite.h"

uint32_t MovementMessageBlocked::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("MovementMessageBlocked");
  return key;
}
