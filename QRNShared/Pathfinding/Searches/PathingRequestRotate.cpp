/*
 * Builds the turn-in-place request by adding one bit to the search flags the base constructor set,
 * and identifies the class by a key hashed or otherwise calculated once from its name.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequestRotate.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

PathingRequestRotate::PathingRequestRotate() { m_searchFlags |= kInPlace; }

PathingRequestRotate::~PathingRequestRotate() = default;

uint32_t PathingRequestRotate::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequestRotate");
  return key;
}

uint32_t PathingRequestRotate::GetTypeKey() const { return GetClassTypeKey(); }
