/*
 * The type key comes from the name, calculated once and reused by later calls.
 */
#include "QXPathfinding/MovementMessagePathFailed.h"

#include "QXPathfinding/QXPathingStreamWrite.h"

uint32_t MovementMessagePathFailed::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("MovementMessagePathFailed");
  return key;
}
