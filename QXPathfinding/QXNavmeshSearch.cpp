/*
 * Runs an A* search from triangle to triangle: FindPath sets up the start, goal and range, the
 * base class's Search drives it, and Expand offers the priced neighbours of one node at a time.
 * Each node keeps a link to the triangle and edge it was reached from, and the path is read back
 * from those links. The filter set and the list of expanded triangles belong to the caller and are
 * held only while FindPath runs.
 */
#include "QXPathfinding/QXNavmeshSearch.h"

#include <cmath>

#include "QXCore/QXAssert.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/INavmeshSearchFilterSet.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshEdgeCrossing.h"
#include "QXPathfinding/QXPathfindingSettings.h"

#define QX_NAVMESH_SEARCH_FILE "QXPathfinding\\QXNavmeshSearch"

QXNavmeshSearch::QXNavmeshSearch()
    : AStarSearch(-1.0f, kInitialTriangles, kScrapReserve),
      m_heuristicScale(QXPathfindingSettings::PreferredTriangleMultiplier().GetFloat()) {}

uint64_t QXNavmeshSearch::MakeNodeKey(const QXNavmesh& navmesh, uint16_t triangle) {
  // The triangle fills the low 16 bits and the ID the bits above: ID 0x12 with triangle 5 gives
  // 0x120005. Widening before the shift keeps the ID's high bits.
  return (uint64_t(navmesh.GetNavmeshID()) << 16) | triangle;
}

bool QXNavmeshSearch::IsGoal(const Node& node) const {
  // The goal's point is not compared; entering its triangle is enough.
  return node.data.navmesh == m_goal.navmesh && node.data.triangle == m_goal.triangle;
}

bool QXNavmeshSearch::FindPath(const QXFastNavmeshTriLocation& start, const QXFastNavmeshTriLocation& goal,
                               DataArray& triangles, LinkArray& edges, const INavmeshSearchFilterSet* filters,
                               QXTArray<QXFastNavmeshTriLocation>* expanded) {
  // Cleared before the null test, so that an early return does not hand back an older path.
  triangles.Clear(false);
  edges.Clear(false);
  Reset();
  if (start.navmesh == nullptr || goal.navmesh == nullptr) return false;
  m_start = start;
  m_goal = goal;
  m_expanded = expanded;
  const float distance = (goal.point - start.point).Length();
  // With a multiplier of 3 and a start 500 from the goal, the range is 1500.
  SetRange(QXPathfindingSettings::MaxFitnessMultiplier().GetFloat() * distance);
  Node* startNode = OpenStartNode(start, MakeNodeKey(*start.navmesh, start.triangle), 0.0f, distance);
  if (GetStartNode() == nullptr) SetStartNode(startNode);
  m_filters = filters;
  SetYield(IsOnTaskletWorker());
  Node* found = Search();
  // Without a goal node the best one still yields a path, so a false return can come with filled
  // arrays.
  Node* end = found != nullptr ? found : GetBestNode();
  if (end != nullptr) GetPath(end, triangles, edges);
  // Dropped so that no pointer to the caller's objects outlives the call.
  m_filters = nullptr;
  m_expanded = nullptr;
  return found != nullptr;
}

void QXNavmeshSearch::GetVisitedNodes(QXTArray<QXNavmeshVisitedTriangle>& out) const {
  ListVisitedTriangles(*this, out, kMaxVisited);
}

void QXNavmeshSearch::Expand(Node& node, NeighbourArray& out) {
  if (m_filters == nullptr) {
    ReportAssertionFailure(QX_NAVMESH_SEARCH_FILE, __LINE__, "NULL pFilters in Navmesh search");
    return;
  }
  const QXFastNavmeshTriLocation& here = node.data;
  // The list is appended to without being cleared, so entries it already holds count toward the
  // limit.
  if (m_expanded != nullptr && m_expanded->GetSize() < kMaxVisited) m_expanded->Add(here);
  QXNavmeshEdgeCrossing crossing;
  crossing.fromPoint = here.point;
  crossing.navmesh = here.navmesh;
  crossing.triangle = here.triangle;
  crossing.triangleRecord = here.navmesh->GetTriangle(here.triangle);
  crossing.fromCost = node.cost;
  for (uint32_t e = 0; e < 3; ++e) {
    if (crossing.triangleRecord == nullptr) {
      ReportAssertionFailure(QX_NAVMESH_SEARCH_FILE, __LINE__, "NULL Triangle encountered during navmesh search");
      return;
    }
    QXNavmesh* nextNavmesh = here.navmesh;
    uint16_t next = crossing.triangleRecord->edgeLinks[e];
    if (next == QXNavmesh::kNone) continue;
    // A portal leads through the navmesh infos; one into an unloaded navmesh
    // has no matching triangle and is skipped.
    if (crossing.triangleRecord->HasExtraInfo(e) && !here.navmesh->GetMatchingTri(here.triangle, e, nextNavmesh, next)) {
      continue;
    }
    crossing.nextTriangleRecord = nextNavmesh->GetTriangle(next);
    if (crossing.nextTriangleRecord == nullptr) {
      ReportAssertionFailure(QX_NAVMESH_SEARCH_FILE, __LINE__, "NULL Triangle encountered during navmesh search");
      continue;
    }
    crossing.edge = e;
    crossing.nextNavmesh = nextNavmesh;
    crossing.nextTriangle = next;
    // A known node other than the start stands at the centre already. One
    // that costs no more than this node cannot be reached more cheaply
    // through it (steps cost at least 0): it is not priced again.
    const uint64_t key = MakeNodeKey(*nextNavmesh, next);
    const uint32_t hash = HashKey(key);
    Node* known = FindNode(key, hash);
    // With this node at 120 and the known one at 100, no step of 0 or more can improve on it.
    if (known != nullptr && known->cost <= node.cost) continue;
    crossing.point = known != nullptr && known != GetStartNode() ? known->data.point
                                                                 : nextNavmesh->GetTriangleCenter(next);
    const float dx = crossing.point.x - here.point.x, dy = crossing.point.y - here.point.y;
    float step = std::sqrt(dx * dx + dy * dy);
    // The step goes in as the plain distance and comes back as the filters price it. This runs
    // before a node is made, so a refused crossing creates none.
    if (!m_filters->PassesFilter(crossing, step)) continue;
    Node* neighbour = nullptr;
    const int found = GetOrCreateAStarNode(known, key, hash, node.cost + step, neighbour);
    if (found == kUnchanged) continue;
    // Triangle, centre and heuristic do not depend on the route, so they are set once, when the
    // node is new.
    if (found == kCreated) {
      neighbour->data.navmesh = nextNavmesh;
      neighbour->data.triangle = next;
      neighbour->data.point = crossing.point;
      neighbour->heuristic = (m_goal.point - crossing.point).Length() * m_heuristicScale;
    }
    // Written for a cheaper route to a known node as well; otherwise the path would still follow
    // the old, dearer way in.
    neighbour->link.navmesh = here.navmesh;
    neighbour->link.triangle = here.triangle;
    neighbour->link.edge = int32_t(e);
    out.Add(neighbour);
  }
}
