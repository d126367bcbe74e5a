/*
 * The type key is calculated from the name once, on the first call, and kept.
 */
#include "QXPathfinding/MovementMessagePathComplete.h"

#include "QXPathfinding/QXPathingStreamWrite.h"

uint32_t MovementMessagePathComplete::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("MovementMessagePathComplete");
  return key;
}
