/*
 * Marks the goal as having no fixed place and adds the location to hide from and a minimum
 * distance, both copied and streamed after the base part.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequestHide.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

// Or-ed in, so other flags of the goal's location stay set.
PathingRequestHide::PathingRequestHide() { m_goal.m_location.m_flags |= QXPathingLocation::kNoFixedPlace; }

PathingRequestHide::~PathingRequestHide() = default;

uint32_t PathingRequestHide::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequestHide");
  return key;
}

uint32_t PathingRequestHide::GetTypeKey() const { return GetClassTypeKey(); }

void PathingRequestHide::CopyTo(QXPathingRequest* destination) const {
  PathingRequest::CopyTo(destination);
  // Other kinds of destination get the base part only.
  auto* to = dynamic_cast<PathingRequestHide*>(destination);
  if (to == nullptr) return;
  to->m_hideFrom = m_hideFrom;
  to->m_minDistance = m_minDistance;
}

bool PathingRequestHide::Save(QXPathingStreamWrite& stream) const {
  return PathingRequest::Save(stream) && m_hideFrom.Save(stream) && stream.WriteFloat(m_minDistance);
}

bool PathingRequestHide::Load(QXPathingStreamRead& stream) {
  // The location loads before the distance, in Save's order.
  return PathingRequest::Load(stream) && m_hideFrom.Load(stream) && stream.ReadFloat(&m_minDistance);
}
