#include "QXPathfinding/MovementMessageActivateDoor.h"

#include "QXPathfinding/QXPathingStreamWrite.h"

uint32_t MovementMessageActivateDoor::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("MovementMessageActivateDoor");
  return key;
}
