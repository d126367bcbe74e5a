/*
 * Searches the navmesh triangles outward from a start for a place that satisfies a close-point
 * request. ClosePointSearch prepares the distances, the danger area and the filter, then runs the
 * inherited search, which calls Expand for the neighbours of a triangle and IsGoal to test one.
 * Both read the request and the filter through member pointers that are set only while a search
 * runs. In exact point mode the goal test also writes the point it found into the request.
 */
#include "QRNShared/Pathfinding/Searches/NavMeshSearchClosePoint.h"

#include "QRNShared/Pathfinding/Searches/PathingRequestClosePoint.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXNavmeshSearch.h"
#include "QXPathfinding/QXNavmeshSearchLockGuard.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingLocation.h"

#define NAVMESH_SEARCH_CLOSE_POINT_FILE "QRN Shared\\Pathfinding\\Searches\\NavMeshSearchClosePoint"

using navmesh_search::HorizontalDistance;

namespace {

// Random points tried per triangle when the reference location has no fixed place.
constexpr uint32_t kSamplesUnspecified = 20;
// Random points granted for each of the triangle's centre and corners that is far enough from the
// reference, so at most 40 per triangle.
constexpr uint32_t kSamplesPerPoint = 10;

}  // namespace

NavMeshSearchClosePoint::NavMeshSearchClosePoint()
    : navmesh_search::TriangleAStar(-1.0f, QXNavmeshSearch::kInitialTriangles, QXNavmeshSearch::kScrapReserve) {}

bool NavMeshSearchClosePoint::ClosePointSearch(PathingRequestClosePoint& request,
                                               const QXFastNavmeshTriLocation& start, DataArray& nodes,
                                               LinkArray& links) {
  const uint32_t movement = QXPathingRequest::kCanWalk | QXPathingRequest::kCanSwim | QXPathingRequest::kCanFly;
  if ((request.m_searchFlags & movement) == 0) {
    ReportWarning(WarningCategory::Pathfinding,
                  "ClosePointSearch - Request says the actor can't walk, swim or fly, can't possibly find a valid "
                  "triangle for its location then");
    // The arrays have not been cleared yet, so the result tells whether the caller's nodes already
    // held something.
    return !nodes.IsEmpty();
  }
  nodes.Clear(false);
  links.Clear(false);
  if (start.navmesh == nullptr) return false;
  m_request = &request;
  m_start = start;
  // A random distance between the request's limits, drawn once per search and used by the plain
  // mode of IsGoal. With limits 100 and 300, a random value of 0.25 gives 150.
  m_drawnDistance =
      request.m_minDistance + QXNavmeshMath::GetRandomFloat() * (request.m_maxDistance - request.m_minDistance);
  m_dangerRadius = navmesh_search::AvoidDanger(request, m_danger);
  QXFastNavmeshTriLocation first = start;
  // The start node takes its triangle's centre, like the nodes made in Expand, so steps are
  // measured from centre to centre.
  first.point = start.navmesh->GetTriangleCenter(start.triangle);
  const float scale = QXPathfindingSettings::PreferredTriangleMultiplier().GetFloat();
  Reset();
  Node* startNode = OpenStartNode(first, QXNavmeshSearch::MakeNodeKey(*start.navmesh, start.triangle), 0.0f,
                                  scale * navmesh_search::DepthHeuristic(first.point, m_danger, m_dangerRadius));
  if (GetStartNode() == nullptr) SetStartNode(startNode);

  // Held until the function returns, so it covers both the search and the reading of the path.
  QXNavmeshSearchLockGuard lock;
  QXTArray<QXNavmeshInfo*> infos;
  // Without the pathing singleton the list stays empty, and Expand then refuses every crossing
  // into another navmesh.
  if (QXPathing::HasSingleton()) QXPathing::GetSingleton()->GetLoadedNavmeshInfos(infos);
  const uint32_t flags = request.m_searchFlags;
  Filter filter;
  filter.allowedInfos = &infos;
  filter.flags = QXNavmeshFlagFilters(1.0f, 1.0f, (flags & QXPathingRequest::kCanWalk) != 0,
                                      (flags & QXPathingRequest::kCanSwim) != 0,
                                      (flags & QXPathingRequest::kCanFly) != 0,
                                      QXPathfindingSettings::WaterTriangleCostMultiplier().GetFloat(),
                                      QXPathfindingSettings::WaterTriangleCrossingCostMultiplier().GetFloat(),
                                      navmesh_search::IsLargeActor(request));
  // The filter is a local object; the member pointer to it is valid only until it is cleared
  // below.
  m_filter = &filter;
  SetYield(IsOnTaskletWorker());
  Node* found = Search();
  // Without a goal the path leads to the best node, so a true result does not prove that a goal
  // was reached.
  const Node* end = found != nullptr ? found : GetBestNode();
  if (end != nullptr) GetPath(end, nodes, links);
  m_filter = nullptr;
  m_request = nullptr;
  return !nodes.IsEmpty();
}

void NavMeshSearchClosePoint::Expand(Node& node, NeighbourArray& out) {
  const QXFastNavmeshTriLocation& here = node.data;
  // Each of the six edge orders is equally likely.
  const uint32_t r = QXNavmeshMath::GetRandomUInt32() % 6;
  // The value r splits into a first edge (0 to 2) and a stride (1 or 2). Neither stride shares a
  // factor with 3, so each edge comes up exactly once: r = 3 gives first 1 and stride 2, hence
  // edges 1, 0, 2.
  const uint32_t first = r / 2, stride = (r & 1) + 1;
  // One record serves all three edges: the side being left is filled in once, the side being
  // entered anew for each edge.
  QXNavmeshEdgeCrossing crossing;
  crossing.fromPoint = here.point;
  crossing.navmesh = here.navmesh;
  crossing.triangle = here.triangle;
  crossing.triangleRecord = here.navmesh->GetTriangle(here.triangle);
  crossing.fromCost = node.cost;
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t e = (first + i * stride) % 3;
    QXNavmesh* nextNavmesh = nullptr;
    uint16_t next = 0;
    if (!here.navmesh->GetMatchingTri(here.triangle, e, nextNavmesh, next) || nextNavmesh == nullptr) continue;
    crossing.nextTriangleRecord = nextNavmesh->GetTriangle(next);
    // The filter is null outside ClosePointSearch, and both triangle records are dereferenced
    // below.
    if (m_filter == nullptr || crossing.triangleRecord == nullptr || crossing.nextTriangleRecord == nullptr) {
      ReportAssertionFailure(NAVMESH_SEARCH_CLOSE_POINT_FILE, __LINE__,
                             "NULL Triangle encountered during navmesh search");
      continue;
    }
    crossing.edge = e;
    crossing.nextNavmesh = nextNavmesh;
    crossing.nextTriangle = next;
    crossing.point = nextNavmesh->GetTriangleCenter(next);
    float step = HorizontalDistance(here.point, crossing.point);
    // Only a crossing into another navmesh is checked against the loaded ones; steps inside the
    // same navmesh skip the lookup.
    if (nextNavmesh != here.navmesh) {
      QXNavmeshInfo* info = nextNavmesh->GetNavmeshInfo();
      if (info == nullptr || !m_filter->allowedInfos->Contains(info)) continue;
    }
    if (!m_filter->flags.PassesFlags(crossing.triangleRecord->flags, crossing.nextTriangleRecord->flags, step)) {
      continue;
    }
    if (!EdgeTypeFilter(crossing)) continue;
    if ((crossing.nextTriangleRecord->flags & QXNavmeshTriangle::kClosedDoor) != 0 &&
        !QXNavmeshSearchFilters::PassesDoorTriangle(*m_request, crossing, step)) {
      continue;
    }
    Node* neighbour = nullptr;
    const uint64_t key = QXNavmeshSearch::MakeNodeKey(*nextNavmesh, next);
    const int result = GetOrCreateAStarNode(key, node.cost + step, neighbour);
    // The new way in did not improve the node, so its link must keep pointing along the better
    // path.
    if (result == kUnchanged) continue;
    // Place and heuristic depend on the triangle alone, so they are set once. The link below
    // depends on the way in and is rewritten whenever the cost drops.
    if (result == kCreated) {
      neighbour->data.navmesh = nextNavmesh;
      neighbour->data.triangle = next;
      neighbour->data.point = crossing.point;
      const bool preferred = m_request->m_flaggedOnly &&
                             (crossing.nextTriangleRecord->flags & QXNavmeshTriangle::kPreferred) != 0;
      const float scale = preferred ? QXPathfindingSettings::PreferredTriangleMultiplier().GetFloat() : 1.0f;
      // Depth inside the danger radius, 0 at its rim and beyond. With radius 500 and a centre 200
      // from the danger point the depth is 300; a scale of 2 would make it 600, which is cut to
      // 500.
      neighbour->heuristic =
          std::clamp((m_dangerRadius - (crossing.point - m_danger).Length()) * scale, 0.0f, m_dangerRadius);
    }
    // Records which triangle and which of its edges led here, the step that GetPath reports in
    // links.
    neighbour->link.navmesh = here.navmesh;
    neighbour->link.triangle = here.triangle;
    neighbour->link.edge = int32_t(e);
    out.Add(neighbour);
  }
}

// Tests the given point, not the whole triangle. Plain mode passes the triangle's centre, exact
// mode a random point of it.
bool NavMeshSearchClosePoint::IsFreeSpot(const QXFastNavmeshTriLocation& at) const {
  const QXPathingLocation location(at.point, at.navmesh->GetNavmeshInfo(), at.triangle);
  return QXPathing::IsClearOfBoundaryEdges(location, m_request->m_actorRadius) &&
         navmesh_search::AvoidPenalty(*m_request, at.point) <= 0.0f;
}

bool NavMeshSearchClosePoint::IsGoal(const Node& node) const {
  const QXNavmeshTriangle* triangle = node.data.navmesh->GetTriangle(node.data.triangle);
  if (triangle == nullptr) return false;
  if (m_request->m_flaggedOnly && (triangle->flags & QXNavmeshTriangle::kPreferred) == 0) return false;
  if (m_request->m_exactPointMode) return IsExactGoal(node);
  // Plain mode: the first free triangle at least the drawn distance away.
  if (HorizontalDistance(m_request->m_start.m_location.m_position, node.data.point) < m_drawnDistance) return false;
  return IsFreeSpot(node.data);
}

// Although const, this changes the request: it counts samples and, on success, stores the goal
// location. Because the points are random, a triangle can fail here even if it holds a suitable
// point.
bool NavMeshSearchClosePoint::IsExactGoal(const Node& node) const {
  const QXPathingLocation& reference = m_request->m_referenceLocation;
  const bool unspecified = (reference.m_flags & QXPathingLocation::kNoFixedPlace) != 0;
  const float outer = m_request->m_maxDistance;
  // The inner distance is held to half the outer one, so limits of 300 and 400 give 200.
  const float inner = std::min(m_request->m_minDistance, 0.5f * m_request->m_maxDistance);
  NiPoint3 v[3];
  if (!node.data.navmesh->GetTriangleVertices(node.data.triangle, v[0], v[1], v[2])) return false;
  uint32_t samples = kSamplesUnspecified;
  if (!unspecified) {
    // If the centre and two corners are far enough away, 30 points are tried. If none of the four
    // is, there are no tries: a triangle whose corners all lie within the inner circle lies in it
    // entirely.
    samples = 0;
    for (const NiPoint3& p : {node.data.point, v[0], v[1], v[2]}) {
      if (HorizontalDistance(p, reference.m_position) >= inner) samples += kSamplesPerPoint;
    }
  }
  const NiPoint3& origin = m_request->m_start.m_location.m_position;
  for (uint32_t i = 0; i < samples; ++i) {
    // Counts rejected points too, and adds up over all triangles tested.
    ++m_request->m_sampleCount;
    QXFastNavmeshTriLocation at = node.data;
    QXNavmeshMath::RandomPointInTriangle(v[0], v[1], v[2], at.point);
    // The outer limit is measured from the request's start, the inner one from the reference
    // location.
    if (HorizontalDistance(at.point, origin) > outer) continue;
    if (!unspecified && HorizontalDistance(at.point, reference.m_position) < inner) continue;
    if (!IsFreeSpot(at)) continue;
    // The assignment below replaces the whole location, so the owner byte is saved and put back.
    const uint8_t kind = m_request->m_goal.m_location.m_ownerByte;
    m_request->m_goal.m_location = QXPathingLocation(at.point, at.navmesh->GetNavmeshInfo(), at.triangle);
    m_request->m_goal.m_location.m_ownerByte = kind;
    m_request->m_exactPointFound = true;
    return true;
  }
  return false;
}
