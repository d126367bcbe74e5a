/*
 * Computes a stand-off point on the line from the goal through the start, snaps it to the navmesh
 * and searches towards it under a cost limit. The distance still to cover, the slack, drives the
 * later steps: it bounds the snap, the gathering of infos and the search cost. The end comes from
 * a full or a partial search result and must pass the accepted distances before the detailed path
 * is built. If the search leaves no triangles and the goal is beyond the accepted maximum, the
 * general path builder takes over.
 */
#include "QRNShared/Pathfinding/Builders/PathBuilderOptimalLocation.h"

#include <cmath>

#include "QRNShared/Pathfinding/Builders/PathBuilderSupport.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchMaxCost.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestOptimalLocation.h"
#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshSearchLockGuard.h"
#include "QXPathfinding/QXNavmeshVisitedTriangle.h"
#include "QXPathfinding/QXPathBuilder.h"
#include "QXPathfinding/QXPathingSolution.h"

#define QRN_OPTIMAL_BUILDER_FILE "QRN Shared\\Pathfinding\\Builders\\PathBuilderOptimalLocation"

namespace {
constexpr float kShortestDirection = 0.000001f;
}  // namespace

namespace PathBuilderOptimalLocation {

bool PathBuilderOptimalLocationPath::BuildPath(QXTSmartPointer<PathingRequestOptimalLocation> request,
                                               QXTSmartPointer<QXPathingSolution> solution) const {
  if (!request) ReportAssertionFailure(QRN_OPTIMAL_BUILDER_FILE, __LINE__, "NULL Pathing Request");
  if (!solution) ReportAssertionFailure(QRN_OPTIMAL_BUILDER_FILE, __LINE__, "NULL Pathing Solution");
  if (!request || !solution) return false;
  const PathingRequestOptimalLocation& query = *request.Get();
  QXPathingSolution& path = *solution.Get();
  // 1. The start on the navmesh.
  QXPathingLocation start = query.m_start.m_location;
  QXFastNavmeshTriLocation startTriangle;
  if (!ResolveOnNavmesh(start, startTriangle)) return false;
  // 2. and 3. The aim point mid from the goal towards the start, and the slack.
  const NiPoint3& goal = query.m_goal.m_location.m_position;
  const float mid = (query.m_idealMinDistance + query.m_idealMaxDistance) * 0.5f;
  NiPoint3 d = goal - start.m_position;
  float length = d.Length();
  NiPoint3 unit(0.0f, 0.0f, 0.0f);
  // Guards the division: when start and goal coincide there is no direction, so unit stays zero,
  // the aim is the goal itself and the slack equals mid.
  if (length > kShortestDirection) {
    unit = d * (1.0f / length);
  } else {
    length = 0.0f;
  }
  const NiPoint3 aim = goal - unit * mid;
  // With ideal distances 200 and 400, mid is 300. A start 1000 from the goal gives an aim 700
  // ahead and slack 700; a start 100 away gives an aim 200 behind it, away from the goal, and
  // slack 200.
  const float slack = std::fabs(mid - length);
  // 4. The aim on the navmesh.
  Pathing* pathing = Pathing::GetSingletonOrNull();
  NiPoint3 snapped;
  // The order matters: snapped is measured only after the snap has succeeded. A snap that moves
  // the aim further than the slack is refused.
  if (pathing == nullptr || !pathing->SnapToNavmesh(aim, start.m_cell, snapped) || (snapped - aim).Length() > slack) {
    return false;
  }
  // 5. The aim location and the infos within twice the slack.
  const QXNavmeshSearchLockGuard lock;
  QXPathingLocation aimLocation(snapped, start);
  if (!aimLocation.ResolveTriangleDefault()) aimLocation.m_flags |= QXPathingLocation::kNoFixedPlace;
  // Read after the line above, so it covers both a failed resolve and a flag that was already set.
  const bool unspecified = (aimLocation.m_flags & QXPathingLocation::kNoFixedPlace) != 0;
  QXTArray<QXNavmeshInfo*> infos;
  pathing->GetConnectedNavmeshInfos(aimLocation, 2.0f * slack, infos);
  // 6. The search under the cost limit.
  NavMeshSearchMaxCost search(query, &infos, nullptr);
  // Must be set before Search runs. For a slack of 700 the limit is 1400, the same figure that
  // bounded the infos.
  search.m_costLimit = 2.0f * slack;
  QXFastNavmeshTriLocation from = startTriangle;
  // The search starts from the triangle's centre, while the built path still begins at the actual
  // start.
  from.point = startTriangle.navmesh->GetTriangleCenter(startTriangle.triangle);
  BuilderTrianglePath triangles;
  const bool found = search.Search(from, aimLocation, triangles.triangles, triangles.edges);
  QXTArray<QXNavmeshVisitedTriangle> visited;
  search.GetVisitedNodes(visited);
  // Done before the outcome is examined, so a failed build also leaves its visited triangles in
  // the solution.
  AddSearchedTriangles(visited, path);
  // 7. Where the path ends.
  NiPoint3 end;
  if (found && !triangles.triangles.IsEmpty()) {
    // An aim without a fixed place cannot serve as the end, so the last triangle's point is used
    // in its stead.
    end = unspecified ? triangles.triangles.GetAt(triangles.triangles.GetSize() - 1).point : snapped;
  } else if (!triangles.triangles.IsEmpty()) {
    // The search failed but left a partial path: its best node gives the end, or the last triangle
    // if there is none.
    end = search.GetBestNode() != nullptr ? search.GetBestNode()->data.point
                                          : triangles.triangles.GetAt(triangles.triangles.GetSize() - 1).point;
  } else if (length > query.m_acceptedMaxDistance) {
    // Too far to stand off: straight towards the goal.
    QXPathBuilder builder(QXTSmartPointer<QXPathingRequest>(request.Get()), solution);
    return builder.Build();
  } else {
    return false;
  }
  // 8. Within the accepted distances of the goal.
  const float distance = (end - goal).Length();
  // Both bounds are inclusive: with 150 to 500 accepted, an end at 500 passes and one at 501
  // fails. Partial paths are held to this as well.
  if (distance < query.m_acceptedMinDistance || distance > query.m_acceptedMaxDistance) return false;
  return BuildAlongTrianglePath(query, path, start, end, triangles, false);
}

}  // namespace PathBuilderOptimalLocation
