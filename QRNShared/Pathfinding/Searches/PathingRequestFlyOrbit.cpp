/*
 * Adds an orbit radius and count to a flight and carries both through copies and streams, after
 * the PathingRequestFly part.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyOrbit.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

PathingRequestFlyOrbit::PathingRequestFlyOrbit() = default;

PathingRequestFlyOrbit::~PathingRequestFlyOrbit() = default;

uint32_t PathingRequestFlyOrbit::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequestFlyOrbit");
  return key;
}

uint32_t PathingRequestFlyOrbit::GetTypeKey() const { return GetClassTypeKey(); }

void PathingRequestFlyOrbit::CopyTo(QXPathingRequest* destination) const {
  PathingRequestFly::CopyTo(destination);
  // Any other kind of destination keeps just the flight part.
  auto* to = dynamic_cast<PathingRequestFlyOrbit*>(destination);
  if (to == nullptr) return;
  to->m_orbitRadius = m_orbitRadius;
  to->m_orbitCount = m_orbitCount;
}

bool PathingRequestFlyOrbit::Save(QXPathingStreamWrite& stream) const {
  return PathingRequestFly::Save(stream) && stream.WriteFloat(m_orbitRadius) && stream.WriteUInt32(m_orbitCount);
}

bool PathingRequestFlyOrbit::Load(QXPathingStreamRead& stream) {
  // Radius before count, as Save writes them; both take four bytes, so a swapped order would not
  // show up as a failed read.
  return PathingRequestFly::Load(stream) && stream.ReadFloat(&m_orbitRadius) && stream.ReadUInt32(&m_orbitCount);
}
