/*
 * Finds the nearest of several goals by path length, and carries such a request through copies and
 * streams. BuildPath puts each goal in turn into a plain copy of the request, has
 * BuildSingleGoalPath search the loaded navmeshes for it, measures the result with NodePathLength
 * and hands the shortest solution to the caller. The winner's index goes into m_chosenGoal, which
 * travels with the goals in CopyTo, Save and Load. A goal without a path is skipped and the next
 * one tried.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequestClosestGoal.h"

#include <cmath>

#include "QRNShared/Pathfinding/Builders/PathBuilderSupport.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshSearch.h"
#include "QXPathfinding/QXNavmeshSearchFilters.h"
#include "QXPathfinding/QXNavmeshSearchLockGuard.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingCell.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/QXVirtualPathingNode.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

PathingRequestClosestGoal::PathingRequestClosestGoal() = default;

PathingRequestClosestGoal::~PathingRequestClosestGoal() = default;

uint32_t PathingRequestClosestGoal::GetClassTypeKey() {
  // Computed from the string on the first call and then kept; a function's static is initialised
  // once even when threads race for that call. Changing the string changes the key.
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
  // The equal type keys checked above are what permits the static_cast below.
  PathingRequest::CopyTo(destination);
  auto* to = static_cast<PathingRequestClosestGoal*>(destination);
  to->m_goals = m_goals;
  to->m_chosenGoal = m_chosenGoal;
}

bool PathingRequestClosestGoal::Save(QXPathingStreamWrite& stream) const {
  bool ok = PathingRequest::Save(stream) && stream.WriteUInt32(m_goals.GetSize());
  // The count goes out before the goals because Load sizes its array from it; ok in the condition
  // ends the loop at the first failed write.
  for (uint32_t i = 0; ok && i < m_goals.GetSize(); ++i) ok = m_goals.GetData()[i].Save(stream);
  return ok && stream.WriteUInt32(m_chosenGoal);
}

bool PathingRequestClosestGoal::Load(QXPathingStreamRead& stream) {
  uint32_t count = 0;
  // The count comes from the stream, so it is checked before the array is sized by it. After a
  // false return the request may hold a mix of old and loaded values.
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

namespace {

constexpr const char* kClosestGoalFile = "QRN Shared\\Pathfinding\\Searches\\PathingRequestClosestGoal";
constexpr uint32_t kClosestGoalPathRoom = 32;
constexpr size_t kDescriptionLength = 260;

// The path to the copy's one goal; false (warned for a goal in a cell not
// attached) when either end is off the navmesh or no path is made.
bool BuildSingleGoalPath(const PathingRequest& request, QXPathingSolution& solution) {
  // Working copies, as the request is const; the detailed path and the virtual nodes below use
  // these same ends.
  QXPathingLocation start = request.m_start.m_location, goal = request.m_goal.m_location;
  QXFastNavmeshTriLocation startTriangle, goalTriangle;
  if (ResolveOnNavmesh(start, startTriangle) && ResolveOnNavmesh(goal, goalTriangle)) {
    // Held until the function returns, so the lock spans the list of loaded navmeshes, the search
    // and the detailed path.
    const QXNavmeshSearchLockGuard lock;
    QXTArray<QXNavmeshInfo*> infos;
    infos.SetAllocSize(kClosestGoalPathRoom);
    if (!QXPathing::GetSingleton()->GetLoadedNavmeshInfos(infos)) return false;
    const QXNavmeshSearchFilters filters(request, &infos, nullptr);
    QXNavmeshSearch search;
    QXNavmeshSearch::DataArray triangles;
    QXNavmeshSearch::LinkArray edges;
    triangles.SetAllocSize(kClosestGoalPathRoom);
    edges.SetAllocSize(kClosestGoalPathRoom);
    bool made = false;
    if (search.FindPath(startTriangle, goalTriangle, triangles, edges, &filters)) {
      QXTriLocationArray path;
      QXEdgeHandleArray crossed;
      // BuildDetailedPath takes other array types than FindPath fills, so triangles and edges are
      // carried over in their order.
      for (uint32_t i = 0; i < triangles.GetSize(); ++i) path.Add(triangles.GetAt(i));
      for (uint32_t i = 0; i < edges.GetSize(); ++i) crossed.Add(edges.GetAt(i));
      made = QXPathing::BuildDetailedPath(request, solution, start, goal.m_position, path, crossed);
    }
    if (!made) return false;
    solution.m_virtualNodes.Add(QXVirtualPathingNode(start));
    solution.m_virtualNodes.Add(QXVirtualPathingNode(goal));
    solution.SetRun(0, 1);
    return true;
  }
  // Reached only when an end did not resolve. A goal with no cell fails without a warning.
  const QXPathingCell* cell = request.m_goal.m_location.m_cell.Get();
  if (cell != nullptr && !cell->IsAttached()) {
    char description[kDescriptionLength] = {};
    cell->GetDescription(description, sizeof(description));
    ReportWarning(WarningCategory::Pathfinding,
                  "Actor %08x - Can't build path to closest goal in unloaded cell %s, since I can't compute accurate "
                  "pathing distances without navmesh data",
                  request.m_actorID, description);
  }
  return false;
}

// Sums the straight distances between neighbouring nodes; fewer than two nodes give 0. Nodes at
// (0,0,0), (3,4,0) and (3,4,12) give 5 + 12 = 17.
float NodePathLength(const QXPathingSolution& solution) {
  float length = 0.0f;
  for (uint32_t i = 1; i < solution.GetPathNodeCount(); ++i) {
    length += (solution.GetPathNode(i)->m_location.m_position - solution.GetPathNode(i - 1)->m_location.m_position)
                  .Length();
  }
  return length;
}

}  // namespace

bool PathingRequestClosestGoal::PathBuilder::BuildPath(QXTSmartPointer<PathingRequestClosestGoal> request,
                                                       QXTSmartPointer<QXPathingSolution> solution) const {
  if (!request) ReportAssertionFailure(kClosestGoalFile, __LINE__, "NULL Pathing Request");
  if (!solution) ReportAssertionFailure(kClosestGoalFile, __LINE__, "NULL Pathing Solution");
  if (!request || !solution) return false;
  PathingRequestClosestGoal& query = *request.Get();
  // 1. A plain copy of the engine part; 2. one solution per goal.
  PathingRequest copy(static_cast<const QXPathingRequest&>(query));
  // Each goal overwrites the copy's whole goal location, so the request's own owner byte is kept
  // here and put back every time.
  const uint8_t kind = copy.m_goal.m_location.m_ownerByte;
  uint32_t best = kNoGoal;
  float bestLength = 0.0f;
  QXTArray<QXTSmartPointer<QXPathingSolution>> solutions;
  // 3. Each goal in turn; the strictly shorter wins.
  for (uint32_t i = 0; i < query.m_goals.GetSize(); ++i) {
    // Added even for a goal that then fails, which keeps solutions and goals at the same index;
    // best serves for both.
    solutions.Add(QXTSmartPointer<QXPathingSolution>(QXPathingSolution::Create()));
    copy.m_goal.m_location = query.m_goals.GetAt(i);
    copy.m_goal.m_location.m_ownerByte = kind;
    QXPathingSolution& attempt = *solutions.GetAt(i).Get();
    if (!BuildSingleGoalPath(copy, attempt)) continue;
    const float length = NodePathLength(attempt);
    // The kNoGoal test lets the first path found win whatever its length. Lengths 300, 250, 250
    // choose index 1, since the second 250 is not shorter.
    if (best == kNoGoal || length < bestLength) {
      best = i;
      bestLength = length;
    }
  }
  // 4. The winner.
  if (best == kNoGoal) return false;
  // The caller's solution and m_chosenGoal are written only from here on, so a build without a
  // winner leaves both untouched.
  solutions.GetAt(best).Get()->CopyTo(*solution.Get());
  query.m_chosenGoal = best;
  return true;
}
