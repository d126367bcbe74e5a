/*
 * Adds two distance ranges, an ideal and an accepted one, to the base request. Copying and
 * streaming handle the base part first and then the four limits.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequestOptimalLocation.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

PathingRequestOptimalLocation::PathingRequestOptimalLocation() = default;

PathingRequestOptimalLocation::~PathingRequestOptimalLocation() = default;

uint32_t PathingRequestOptimalLocation::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequestOptimalLocation");
  return key;
}

uint32_t PathingRequestOptimalLocation::GetTypeKey() const { return GetClassTypeKey(); }

void PathingRequestOptimalLocation::CopyTo(QXPathingRequest* destination) const {
  PathingRequest::CopyTo(destination);
  // A destination of another kind keeps the base copy and gets no ranges.
  auto* to = dynamic_cast<PathingRequestOptimalLocation*>(destination);
  if (to == nullptr) return;
  to->m_idealMinDistance = m_idealMinDistance;
  to->m_idealMaxDistance = m_idealMaxDistance;
  to->m_acceptedMinDistance = m_acceptedMinDistance;
  to->m_acceptedMaxDistance = m_acceptedMaxDistance;
}

bool PathingRequestOptimalLocation::Save(QXPathingStreamWrite& stream) const {
  // Four bare floats without tags: ideal minimum and maximum, then accepted minimum and maximum.
  // Load must keep this order, as a swap would read without failing.
  return PathingRequest::Save(stream) && stream.WriteFloat(m_idealMinDistance) &&
         stream.WriteFloat(m_idealMaxDistance) && stream.WriteFloat(m_acceptedMinDistance) &&
         stream.WriteFloat(m_acceptedMaxDistance);
}

bool PathingRequestOptimalLocation::Load(QXPathingStreamRead& stream) {
  // The first failed read ends the chain; limits read before it keep their new values and later
  // ones their old. The ranges are not compared with each other here.
  return PathingRequest::Load(stream) && stream.ReadFloat(&m_idealMinDistance) &&
         stream.ReadFloat(&m_idealMaxDistance) && stream.ReadFloat(&m_acceptedMinDistance) &&
         stream.ReadFloat(&m_acceptedMaxDistance);
}
