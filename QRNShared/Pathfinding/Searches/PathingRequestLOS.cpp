/*
 * Carries a line-of-sight request's target, avoid points and distance limits through copies. The
 * stream holds all of these but the target, so a loaded request needs its target set separately.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequestLOS.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

PathingRequestLOS::PathingRequestLOS() = default;

PathingRequestLOS::~PathingRequestLOS() = default;

uint32_t PathingRequestLOS::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequestLOS");
  return key;
}

uint32_t PathingRequestLOS::GetTypeKey() const { return GetClassTypeKey(); }

void PathingRequestLOS::CopyTo(QXPathingRequest* destination) const {
  PathingRequest::CopyTo(destination);
  auto* to = dynamic_cast<PathingRequestLOS*>(destination);
  if (to == nullptr) return;
  // Copies the smart pointer, so both requests share one target object.
  to->m_target = m_target;
  to->m_avoidPoints = m_avoidPoints;
  to->m_avoidRadius = m_avoidRadius;
  to->m_centre = m_centre;
  to->m_maxDistance = m_maxDistance;
}

bool PathingRequestLOS::Save(QXPathingStreamWrite& stream) const {
  // The target is left out here, and Load leaves m_target as it was.
  bool ok = PathingRequest::Save(stream) && stream.WriteUInt32(m_avoidPoints.GetSize());
  for (uint32_t i = 0; ok && i < m_avoidPoints.GetSize(); ++i) {
    ok = WritePathingPoint(stream, m_avoidPoints.GetData()[i]);
  }
  return ok && stream.WriteFloat(m_avoidRadius) && WritePathingPoint(stream, m_centre) &&
         stream.WriteFloat(m_maxDistance);
}

bool PathingRequestLOS::Load(QXPathingStreamRead& stream) {
  uint32_t count = 0;
  // A point is stored as three four-byte floats, hence 12: ten points take 120 bytes. The count is
  // checked before the array is sized by it.
  if (!PathingRequest::Load(stream) || !stream.ReadUInt32(&count) ||
      !CheckStoredCount(stream, "PathingRequestLOS", 0, "avoid point", count, 12) || !m_avoidPoints.SetSize(count)) {
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadPathingPoint(stream, m_avoidPoints.GetData()[i])) return false;
  }
  // These follow the points, so a wrong count would misplace them too.
  return stream.ReadFloat(&m_avoidRadius) && ReadPathingPoint(stream, m_centre) && stream.ReadFloat(&m_maxDistance);
}
