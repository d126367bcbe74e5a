/*
 * Extends a flight with a hover point and a list of hover goals. The list is streamed as a count
 * followed by the goals, and copied goal by goal, since one value of each goal must not be taken
 * over.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyHover.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

PathingRequestFlyHover::PathingRequestFlyHover() = default;

PathingRequestFlyHover::~PathingRequestFlyHover() = default;

uint32_t PathingRequestFlyHover::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequestFlyHover");
  return key;
}

uint32_t PathingRequestFlyHover::GetTypeKey() const { return GetClassTypeKey(); }

void PathingRequestFlyHover::CopyTo(QXPathingRequest* destination) const {
  PathingRequestFly::CopyTo(destination);
  auto* to = dynamic_cast<PathingRequestFlyHover*>(destination);
  if (to == nullptr) return;
  to->m_hoverPoint = m_hoverPoint;
  // If the array can't be resized, the copy ends with the hover point already taken over.
  if (!to->m_hoverGoals.SetSize(m_hoverGoals.GetSize())) return;
  for (uint32_t i = 0; i < m_hoverGoals.GetSize(); ++i) {
    QXPathingGoal& goal = to->m_hoverGoals.GetData()[i];
    // Assigning the goal replaces all of it, so the destination's arrival is set aside and
    // restored. With 10 in the destination and 50 in the source, the copy keeps 10.
    const float arrival = goal.m_arrival;
    goal = m_hoverGoals.GetData()[i];
    goal.m_arrival = arrival;
  }
}

bool PathingRequestFlyHover::Save(QXPathingStreamWrite& stream) const {
  bool ok = PathingRequestFly::Save(stream) && WritePathingPoint(stream, m_hoverPoint) &&
            stream.WriteUInt32(m_hoverGoals.GetSize());
  for (uint32_t i = 0; ok && i < m_hoverGoals.GetSize(); ++i) ok = m_hoverGoals.GetData()[i].Save(stream);
  return ok;
}

bool PathingRequestFlyHover::Load(QXPathingStreamRead& stream) {
  uint32_t count = 0;
  // The count is checked before it sizes the array; the flight part and the hover point are
  // already overwritten by then.
  if (!PathingRequestFly::Load(stream) || !ReadPathingPoint(stream, m_hoverPoint) || !stream.ReadUInt32(&count) ||
      !CheckStoredCount(stream, "PathingRequestFlyHover", 0, "hover goal", count, kStoredGoalBytes) ||
      !m_hoverGoals.SetSize(count)) {
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (!m_hoverGoals.GetData()[i].Load(stream)) return false;
  }
  return true;
}
