/*
 * Adds one distance to the base request and carries it through copies and streams after the base
 * part.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequestFlee.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

PathingRequestFlee::PathingRequestFlee() = default;

PathingRequestFlee::~PathingRequestFlee() = default;

uint32_t PathingRequestFlee::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequestFlee");
  return key;
}

uint32_t PathingRequestFlee::GetTypeKey() const { return GetClassTypeKey(); }

void PathingRequestFlee::CopyTo(QXPathingRequest* destination) const {
  PathingRequest::CopyTo(destination);
  // A destination that is no flee request gets the base copy only.
  auto* to = dynamic_cast<PathingRequestFlee*>(destination);
  if (to != nullptr) to->m_fleeDistance = m_fleeDistance;
}

bool PathingRequestFlee::Save(QXPathingStreamWrite& stream) const {
  return PathingRequest::Save(stream) && stream.WriteFloat(m_fleeDistance);
}

bool PathingRequestFlee::Load(QXPathingStreamRead& stream) {
  // The distance is read only if the base part loaded; the order must match Save.
  return PathingRequest::Load(stream) && stream.ReadFloat(&m_fleeDistance);
}
