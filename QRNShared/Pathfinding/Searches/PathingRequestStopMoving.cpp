/*
 * Sets up a request that is already satisfied where the actor stands, entirely in the constructor;
 * the rest is the type key.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequestStopMoving.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"
#include <cfloat>

PathingRequestStopMoving::PathingRequestStopMoving() {
  m_searchFlags |= kInPlace;
  // Clears bit 0 and sets bit 1, leaving the other six bits alone: 0x05 becomes 0x06.
  m_goal.m_location.m_ownerByte = uint8_t((m_goal.m_location.m_ownerByte & 0xFE) | 2);
  m_goal.SetRadius(FLT_MAX);
}

PathingRequestStopMoving::~PathingRequestStopMoving() = default;

uint32_t PathingRequestStopMoving::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequestStopMoving");
  return key;
}

uint32_t PathingRequestStopMoving::GetTypeKey() const { return GetClassTypeKey(); }
