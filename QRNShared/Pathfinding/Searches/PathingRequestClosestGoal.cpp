#include "QRNShared/Pathfinding/Searches/PathingRequestClosestGoal.h"

#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

PathingRequestClosestGoal::PathingRequestClosestGoal() = default;

PathingRequestClosestGoal::~PathingRequestClosestGoal() = default;

uint32_t PathingRequestClosestGoal::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequestClosestGoal");
  return key;
}

uint32_t PathingRequestClosestGoal::GetTypeKey() const { return GetClassTypeKey(); }

void PathingRequestClosestGoal::CopyTo(QXPathingRequest* destination) const {
  // Another kind cannot hold the goals and the choice: nothing is copied then.
  if (destination == nullptr || destination->GetTypeKey() != GetTypeKey()) {
    ReportAssertionFailure("QRN Shared\\Pathfinding\\Searches\\PathingRequestClosestGoal", __LINE__,
                           "NULL or wrong destination request type");
    return;
  }
  PathingRequest::CopyTo(destination);
  auto* to = static_cast<PathingRequestClosestGoal*>(destination);
  to->m_goals = m_goals;
  to->m_chosenGoal = m_chosenGoal;
}

bool PathingRequestClosestGoal::Save(QXPathingStreamWrite& stream) const {
  bool ok = PathingRequest::Save(stream) && stream.WriteUInt32(m_goals.GetSize());
  for (uint32_t i = 0; ok && i < m_goals.GetSize(); ++i) ok = m_goals.GetData()[i].Save(stream);
  return ok && stream.WriteUInt32(m_chosenGoal);
}

bool PathingRequestClosestGoal::Load(QXPathingStreamRead& stream) {
  uint32_t count = 0;
  if (!PathingRequest::Load(stream) || !stream.ReadUInt32(&count) ||
      !CheckStoredCount(stream, "PathingRequestClosestGoal", 0, "goal", count, kStoredLocationBytes) ||
      !m_goals.SetSize(count)) {
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (!m_goals.GetData()[i].Load(stream)) return false;
  }
  return stream.ReadUInt32(&m_chosenGoal);
}
