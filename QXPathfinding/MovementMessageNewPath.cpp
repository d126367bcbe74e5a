/*
 * Derives the type key from a fixed string, once.
 */
#include "QXPathfinding/MovementMessageNewPath.h"

#include "QXPathfinding/QXPathingStreamWrite.h"

uint32_t MovementMessageNewPath::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("MovementMessageNewPath");
  return key;
}
