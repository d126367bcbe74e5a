/*
 * Builds the path of an actor that flees. BuildPath resolves the start, and the goal if it has a
 * fixed place, on the navmesh, searches from the start triangle and follows the triangles found to
 * an end kept away from open edges. When either end is off the navmesh, BuildStraightLineFlee
 * makes a two-point line instead, with no search. Both write into the caller's solution, and
 * BuildPath also records there the triangles the search visited.
 */
#include "QRNShared/Pathfinding/Builders/PathBuilderFlee.h"

#include <cmath>

#include "QRNShared/Pathfinding/Builders/PathBuilderSupport.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchFlee.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchSupport.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlee.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXMathConstants.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXNavmeshSearchLockGuard.h"
#include "QXPathfinding/QXNavmeshVisitedTriangle.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/QXVirtualPathingNode.h"

#define QRN_FLEE_BUILDER_FILE "QRN Shared\\Pathfinding\\Builders\\PathBuilderFlee"

namespace {

constexpr float kTwoToThe32 = 4294967296.0f;
// The start's kind byte when it carries an angle.
constexpr uint8_t kStartWithAngle = 1;

}  // namespace

namespace PathBuilderFlee {

// Takes a heading, goes the flee distance along it, settles the end on the land and joins both
// points with a line. Obstacles on the way are not tested.
bool PathBuilderFleePath::BuildStraightLineFlee(const PathingRequestFlee& request, QXPathingSolution& solution) {
  const QXPathingLocation& startLocation = request.m_start.m_location;
  const NiPoint3& start = startLocation.m_position;
  // 1. The start's cell and worldspace.
  const auto* pathingCell = dynamic_cast<const PathingCell*>(startLocation.m_cell.Get());
  // A start without a PathingCell leaves cell and worldspace null; the land height is then skipped
  // and the lookups further down get the nulls.
  QRNObjectCELL* cell = pathingCell != nullptr ? pathingCell->GetCell() : nullptr;
  const QRNWorldSpace* worldSpace =
      pathingCell != nullptr ? dynamic_cast<const QRNWorldSpace*>(pathingCell->GetWorldSpace()) : nullptr;
  // 2. Away from the danger point, or a random heading.
  NiPoint3 direction;
  if (request.m_hideAreas && !request.m_hideAreas->m_entries.IsEmpty()) {
    NiPoint3 danger;
    navmesh_search::AvoidDanger(request, danger);
    direction = start - danger;
    // A start exactly on the danger point leaves a zero direction, so the destination is the start
    // itself.
    if (direction.Length() > 0.0f) direction.Unitize();
  } else {
    // Maps the random 32-bit value onto a full turn from -pi: 0 gives -pi, 2147483648 (half the
    // range) gives 0, and the largest values come close to pi.
    const float angle = 2.0f * QXMath::kPi * (float(QXNavmeshMath::GetRandomUInt32()) / kTwoToThe32) - QXMath::kPi;
    direction = NiPoint3(std::cos(angle), std::sin(angle), 0.0f);
  }
  // 3. and 4. The destination, on the cell's land when it has land there.
  NiPoint3 destination = start + direction * request.m_fleeDistance;
  if (cell != nullptr) {
    float height = 0.0f;
    // The height is replaced only if the cell reports land there; otherwise the destination keeps
    // the height the direction gave it.
    if (cell->GetLandHeight(QRNPoint3{destination.x, destination.y, destination.z}, height)) destination.z = height;
  }
  // 5. Both ends' pathing cells.
  Pathing* pathing = Pathing::GetSingletonOrNull();
  QXTSmartPointer<QXPathingCell> startCell, endCell;
  // Both cells are found before anything is added, so a failure here leaves the solution
  // untouched.
  if (pathing == nullptr || !pathing->GetPathingCell(start, cell, worldSpace, startCell) ||
      !pathing->GetPathingCell(destination, cell, worldSpace, endCell)) {
    return false;
  }
  // 6. The line.
  const QXPathingLocation from(start, startCell), to(destination, endCell);
  solution.m_virtualNodes.Add(QXVirtualPathingNode(from));
  solution.m_virtualNodes.Add(QXVirtualPathingNode(to));
  const NiPoint3 zero(0.0f, 0.0f, 0.0f);
  solution.AppendPathNode(from, zero);
  solution.AppendPathNode(to, zero);
  solution.SetRun(0, 1);
  return true;
}

bool PathBuilderFleePath::BuildPath(QXTSmartPointer<PathingRequestFlee> request,
                                    QXTSmartPointer<QXPathingSolution> solution) const {
  if (!request) ReportAssertionFailure(QRN_FLEE_BUILDER_FILE, __LINE__, "NULL Pathing Request");
  if (!solution) ReportAssertionFailure(QRN_FLEE_BUILDER_FILE, __LINE__, "NULL Pathing Solution");
  if (!request || !solution) return false;
  const PathingRequestFlee& query = *request.Get();
  QXPathingSolution& path = *solution.Get();
  // 1. and 2. Off the navmesh: the straight-line flee.
  QXPathingLocation start = query.m_start.m_location;
  QXFastNavmeshTriLocation startTriangle, goalTriangle;
  if (!ResolveOnNavmesh(start, startTriangle)) return BuildStraightLineFlee(query, path);
  if ((query.m_goal.m_location.m_flags & QXPathingLocation::kNoFixedPlace) == 0) {
    // Works on a copy, as the query is const. Its triangle is not used further: resolving the goal
    // just decides between the search and the straight line.
    QXPathingLocation goal = query.m_goal.m_location;
    if (!ResolveOnNavmesh(goal, goalTriangle)) return BuildStraightLineFlee(query, path);
  }
  // 3. The flee search.
  const QXNavmeshSearchLockGuard lock;
  // The lock guard above is held until the function returns, so it also covers the edge lookups
  // and the corridor built after the search.
  NavMeshSearchFlee search;
  BuilderTrianglePath triangles;
  if (!search.Search(query, startTriangle, triangles.triangles, triangles.edges) || triangles.triangles.IsEmpty()) {
    return false;
  }
  // 4. The last triangle's centre, an actor radius from the nearest open edge.
  const QXFastNavmeshTriLocation& last = triangles.triangles.GetAt(triangles.triangles.GetSize() - 1);
  NiPoint3 end = last.navmesh->GetTriangleCenter(last.triangle);
  const float radius = query.m_actorRadius;
  uint16_t edgeTriangle = QXNavmesh::kNone;
  // The -1 is tested before the edge is cast to unsigned, so it can't turn into a huge index.
  int32_t edge = -1;
  NiPoint3 a, b;
  if (last.navmesh->FindNearestOpenEdge(end, radius, edgeTriangle, edge, false) && edge >= 0 &&
      last.navmesh->GetEdgeVertices(edgeTriangle, uint32_t(edge), a, b)) {
    NiPoint3 closest;
    QXNavmeshMath::ClosestPointOnSegment(end, a, b, closest);
    NiPoint3 away = end - closest;
    const float distance = away.Length();
    // Pushes the end straight away from the edge until it is one radius off: with radius 30 and a
    // centre 10 away, the offset is scaled by 3. A distance of 0 has no direction to push in, and
    // one of 30 or more needs no push.
    if (distance > 0.0f && distance < radius) end = closest + away * (radius / distance);
  }
  // 5. and 6. Along the corridor of the search.
  const bool made = BuildAlongTrianglePath(query, path, start, end, triangles, true);
  // 7. The start's own heading shapes the first tangent.
  if (made && query.m_start.m_location.m_ownerByte == kStartWithAngle && path.GetPathNodeCount() > 2) {
    // Needs more than two nodes; shorter paths keep the tangent they were built with.
    QXPathingNode& first = path.m_pathNodes.GetData()[0];
    QXPathing::FindClearPointAhead(first.m_tangent, query.m_start.m_heading, first.m_location,
                                   path.m_pathNodes.GetData()[1].m_location, radius);
  }
  // 8. A partial path.
  if (!made && path.GetPathNodeCount() > 1) path.m_incomplete = true;
  // 9. What the search visited.
  QXTArray<QXNavmeshVisitedTriangle> visited;
  search.GetVisitedNodes(visited);
  // Runs for failed builds too, so the solution shows what was searched in either case.
  AddSearchedTriangles(visited, path);
  return made;
}

}  // namespace PathBuilderFlee
