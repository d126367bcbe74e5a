/*
 * Gives the take-off its own type key and adds no fields, so copying and streaming are those of
 * PathingRequestFly.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyTakeOff.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

PathingRequestFlyTakeOff::PathingRequestFlyTakeOff() = default;

PathingRequestFlyTakeOff::~PathingRequestFlyTakeOff() = default;

uint32_t PathingRequestFlyTakeOff::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequestFlyTakeOff");
  return key;
}

uint32_t PathingRequestFlyTakeOff::GetTypeKey() const { return GetClassTypeKey(); }
