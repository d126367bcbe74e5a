/*
 * Carries the close-point request's own fields through copying and streaming, each time after the
 * base request has handled its part. A new field has to be added to CopyTo, Save and Load alike,
 * or it is lost on one of those paths.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequestClosePoint.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

PathingRequestClosePoint::PathingRequestClosePoint() {
  // Both locations start out marked as having no fixed place; the flag is or-ed in, so other
  // default flags survive.
  m_goal.m_location.m_flags |= QXPathingLocation::kNoFixedPlace;
  m_referenceLocation.m_flags |= QXPathingLocation::kNoFixedPlace;
}

PathingRequestClosePoint::~PathingRequestClosePoint() = default;

uint32_t PathingRequestClosePoint::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequestClosePoint");
  return key;
}

uint32_t PathingRequestClosePoint::GetTypeKey() const { return GetClassTypeKey(); }

void PathingRequestClosePoint::CopyTo(QXPathingRequest* destination) const {
  PathingRequest::CopyTo(destination);
  // For a destination of another kind the cast gives null, and only the base part has been copied.
  auto* to = dynamic_cast<PathingRequestClosePoint*>(destination);
  if (to == nullptr) return;
  to->m_referenceLocation = m_referenceLocation;
  to->m_minDistance = m_minDistance;
  to->m_maxDistance = m_maxDistance;
  to->m_flaggedOnly = m_flaggedOnly;
  to->m_exactPointMode = m_exactPointMode;
  to->m_exactPointFound = m_exactPointFound;
}

bool PathingRequestClosePoint::Save(QXPathingStreamWrite& stream) const {
  // The reference location sits between the switches, and Load must read in this same order.
  return PathingRequest::Save(stream) && stream.WriteFloat(m_minDistance) && stream.WriteFloat(m_maxDistance) &&
         stream.WriteBool(m_flaggedOnly) && m_referenceLocation.Save(stream) && stream.WriteBool(m_exactPointMode) &&
         stream.WriteBool(m_exactPointFound);
}

bool PathingRequestClosePoint::Load(QXPathingStreamRead& stream) {
  return PathingRequest::Load(stream) && stream.ReadFloat(&m_minDistance) && stream.ReadFloat(&m_maxDistance) &&
         stream.ReadBool(&m_flaggedOnly) && m_referenceLocation.Load(stream) && stream.ReadBool(&m_exactPointMode) &&
         stream.ReadBool(&m_exactPointFound);
}
