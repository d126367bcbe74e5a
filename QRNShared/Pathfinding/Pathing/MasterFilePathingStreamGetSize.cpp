/*
 * Gives the byte-counting stream its type key, computed once from the class name.
 */
#include "QRNShared/Pathfinding/Pathing/MasterFilePathingStreamGetSize.h"

uint32_t MasterFilePathingStreamGetSize::GetStreamTypeKey() const {
  static const uint32_t key = CalculatePathingTypeKey("MasterFilePathingStreamGetSize");
  return key;
}
