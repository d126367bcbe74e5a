/*
 * Looks for the cheapest triangle to reach, counted from a centre, that has room for a sphere.
 * Search stores its arguments in members, resolves the centre to a triangle and runs the inherited
 * A* search, which calls Expand and IsGoal on this object. The result is written only on success.
 */
#include "QRNShared/Pathfinding/Searches/NavMeshSearchFitSphere.h"

#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshHideAreas.h"
#include "QXPathfinding/QXNavmeshSearch.h"
#include "QXPathfinding/QXNavmeshTriangle.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingLocation.h"

NavMeshSearchFitSphere::NavMeshSearchFitSphere()
    : AStarSearch(-1.0f, QXNavmeshSearch::kInitialTriangles, kScrapReserve) {}

bool NavMeshSearchFitSphere::Search(const QXPathingLocation& centre, float searchRadius, float fitRadius,
                                    QXPathingLocation& result, const QXNavmeshHideAreas* avoidAreas,
                                    bool clearanceMode) {
  m_centre = centre.m_position;
  m_searchRadius = searchRadius;
  m_fitRadius = fitRadius;
  m_avoidAreas = avoidAreas;
  m_clearanceMode = clearanceMode;
  // Resolving works on a copy, since the caller's location is const.
  QXPathingLocation resolved = centre;
  QXNavmesh* navmesh = nullptr;
  uint16_t triangle = 0xFFFF;
  if (!resolved.ResolveTriangleDefault() || !resolved.GetNavmeshAndTriangleRaw(navmesh, triangle) ||
      navmesh == nullptr) {
    return false;
  }
  Reset();
  m_reached.Clear(false);
  // Added before the search starts, so the centre's navmesh is the first entry.
  m_reached.AddUnique(navmesh);
  QXFastNavmeshTriLocation first;
  first.navmesh = navmesh;
  first.triangle = triangle;
  // The start node uses the centre itself rather than its triangle's centre, so the first steps
  // are measured from the place asked for.
  first.point = m_centre;
  Node* startNode = OpenStartNode(first, QXNavmeshSearch::MakeNodeKey(*navmesh, triangle), 0.0f, 0.0f);
  if (GetStartNode() == nullptr) SetStartNode(startNode);
  SetRange(searchRadius);
  SetYield(IsOnTaskletWorker());
  // The qualified name is needed: this class's own Search hides the inherited one.
  Node* found = AStarSearch::Search();
  if (found == nullptr) return false;
  const QXFastNavmeshTriLocation& last = found->data;
  result = QXPathingLocation(last.navmesh->GetTriangleCenter(last.triangle), last.navmesh->GetNavmeshInfo(),
                             last.triangle);
  return true;
}

void NavMeshSearchFitSphere::Expand(Node& node, NeighbourArray& out) {
  const QXFastNavmeshTriLocation& here = node.data;
  for (uint32_t e = 0; e < 3; ++e) {
    QXNavmesh* nextNavmesh = nullptr;
    uint16_t next = 0;
    int32_t otherEdge = -1;
    if (!here.navmesh->GetMatchingEdge(here.triangle, e, nextNavmesh, next, otherEdge) || nextNavmesh == nullptr) {
      continue;
    }
    // Noted before the distance test, so the list can include a navmesh whose touching triangle
    // lies outside the search radius.
    if (nextNavmesh != here.navmesh) m_reached.AddUnique(nextNavmesh);
    const NiPoint3 c = nextNavmesh->GetTriangleCenter(next);
    const float d = (c - m_centre).Length();
    // Written as a negation so that a NaN distance is rejected too. A centre exactly at the search
    // radius is also out.
    if (!(d < m_searchRadius)) continue;
    Node* neighbour = nullptr;
    switch (GetOrCreateAStarNode(QXNavmeshSearch::MakeNodeKey(*nextNavmesh, next),
                                 node.cost + (c - here.point).Length(), neighbour)) {
      case kCreated:
        neighbour->data.navmesh = nextNavmesh;
        neighbour->data.triangle = next;
        neighbour->data.point = c;
        // The heuristic is the distance back to the centre, not to a goal, which favours triangles
        // close to the centre.
        neighbour->heuristic = d;
        out.Add(neighbour);
        break;
      // Only the cost has changed: place and heuristic belong to the triangle, and these nodes
      // carry no link to update.
      case kLowered:
        out.Add(neighbour);
        break;
      case kUnchanged:
        break;
      default:
        ReportAssertionFailure("QRN Shared\\Pathfinding\\Searches\\NavMeshSearchFitSphere", __LINE__,
                               "Unknown return value");
        break;
    }
  }
}

bool NavMeshSearchFitSphere::IsGoal(const Node& node) const {
  const QXFastNavmeshTriLocation& at = node.data;
  const QXPathingLocation location(at.point, at.navmesh->GetNavmeshInfo(), at.triangle);
  // The avoid areas apply in both modes; a null pointer skips the test.
  if (m_avoidAreas != nullptr && m_avoidAreas->GetInfluence(at.point) > 0.0f) return false;
  // In clearance mode water triangles are accepted. The other mode refuses them, and then tests
  // against border edges instead of boundary edges.
  if (m_clearanceMode) return QXPathing::IsClearOfBoundaryEdges(location, m_fitRadius);
  const QXNavmeshTriangle* record = at.navmesh->GetTriangle(at.triangle);
  if (record == nullptr || (record->flags & QXNavmeshTriangle::kWater) != 0) return false;
  return QXPathing::IsClearOfBorderEdges(location, m_fitRadius);
}
