/*
 * Holds what the flight kinds share: the flying actor, its idle and the idle's speed. Derived
 * kinds call these copy and stream methods first and then handle their own fields.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequestFly.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

// Or-ed in, so flags set by the base constructor stay: 0x01 would become 0x51.
PathingRequestFly::PathingRequestFly() { m_pathFlags |= kFlightPathFlags; }

PathingRequestFly::~PathingRequestFly() = default;

uint32_t PathingRequestFly::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequestFly");
  return key;
}

uint32_t PathingRequestFly::GetTypeKey() const { return GetClassTypeKey(); }

void PathingRequestFly::CopyTo(QXPathingRequest* destination) const {
  PathingRequest::CopyTo(destination);
  auto* to = dynamic_cast<PathingRequestFly*>(destination);
  if (to == nullptr) return;
  to->m_flyingActor = m_flyingActor;
  to->m_idle = m_idle;
  to->m_idleSpeed = m_idleSpeed;
}

bool PathingRequestFly::Save(QXPathingStreamWrite& stream) const {
  // Actor, idle, speed is also Load's order; the first failed write stops the chain.
  return PathingRequest::Save(stream) && SaveReferenceEntry(stream, m_flyingActor) && SaveIdleEntry(stream, m_idle) &&
         stream.WriteFloat(m_idleSpeed);
}

bool PathingRequestFly::Load(QXPathingStreamRead& stream) {
  return PathingRequest::Load(stream) && LoadReferenceEntry(stream, m_flyingActor, true) &&
         LoadIdleEntry(stream, m_idle) && stream.ReadFloat(&m_idleSpeed);
}
