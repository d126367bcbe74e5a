/*
 * Works out the type key from the name once, on first use.
 */
#include "QXPathfinding/MovementMessageApproachingDoor.h"

#include "QXPathfinding/QXPathingStreamWrite.h"

uint32_t MovementMessageApproachingDoor::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("MovementMessageApproachingDoor");
  return key;
}
