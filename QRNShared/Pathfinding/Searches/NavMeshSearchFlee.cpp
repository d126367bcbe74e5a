/*
 * Searches for a path that leads away from a danger point until the flee distance is reached, or
 * to the request's own goal if it has one. Search gathers the danger point, the radius and the
 * optional goal into members; Expand prices the steps from them and IsGoal decides when to stop.
 * If no goal is reached, Search may settle for the best node. The request is kept by pointer, so
 * it must outlive the search.
 */
#include "QRNShared/Pathfinding/Searches/NavMeshSearchFlee.h"

#include "QRNShared/Pathfinding/Searches/PathingRequestFlee.h"
#include "QXPathfinding/QXNavmeshSearch.h"
#include "QXPathfinding/QXPathingLocation.h"

using navmesh_search::HorizontalDistance;

NavMeshSearchFlee::NavMeshSearchFlee()
    : navmesh_search::TriangleAStar(-1.0f, QXNavmeshSearch::kInitialTriangles, QXNavmeshSearch::kScrapReserve) {}

bool NavMeshSearchFlee::Search(const PathingRequestFlee& request, const QXFastNavmeshTriLocation& start,
                               DataArray& nodes, LinkArray& links) {
  nodes.Clear(false);
  links.Clear(false);
  Reset();
  if (start.navmesh == nullptr) return false;
  m_request = &request;
  m_start = start;
  m_radius = request.m_fleeDistance;
  // Only the danger point is wanted; the returned radius is dropped because the flee distance
  // serves as the radius here.
  navmesh_search::AvoidDanger(request, m_danger);
  QXFastNavmeshTriLocation first = start;
  first.point = start.navmesh->GetTriangleCenter(start.triangle);
  Node* startNode = OpenStartNode(first, QXNavmeshSearch::MakeNodeKey(*start.navmesh, start.triangle), 0.0f,
                                  navmesh_search::DepthHeuristic(first.point, m_danger, m_radius));
  if (GetStartNode() == nullptr) SetStartNode(startNode);
  const QXPathingLocation& goal = request.m_goal.m_location;
  m_hasGoal = (goal.m_flags & QXPathingLocation::kNoFixedPlace) == 0;
  m_goalNavmesh = nullptr;
  if (m_hasGoal) {
    m_goalPoint = goal.m_position;
    QXPathingLocation resolved = goal;
    if (!resolved.ResolveTriangleDefault() || !resolved.GetNavmeshAndTriangleRaw(m_goalNavmesh, m_goalTriangle)) {
      // Without a triangle the goal still counts: its point keeps steering the costs and the
      // distance test in IsGoal. Only the match on the goal's own triangle is switched off.
      m_goalNavmesh = nullptr;
    }
  }
  SetYield(IsOnTaskletWorker());
  // Qualified because this class's Search hides the inherited one.
  Node* found = navmesh_search::TriangleAStar::Search();
  if (found != nullptr) {
    GetPath(found, nodes, links);
    return true;
  }
  if ((request.m_pathFlags & QXPathingRequest::kAllowIncomplete) != 0 && GetBestNode() != nullptr) {
    GetPath(GetBestNode(), nodes, links);
  }
  if (nodes.IsEmpty()) return false;
  // A flee distance of 300 asks for more than 150, one of 1000 for more than 256. A path that ends
  // nearer gives false, but nodes and links stay filled.
  const float enough = std::min(0.5f * request.m_fleeDistance, kMaxBestDistance);
  const NiPoint3& last = nodes.GetData()[nodes.GetSize() - 1].point;
  return (last - request.m_start.m_location.m_position).Length() > enough;
}

void NavMeshSearchFlee::GetVisitedNodes(QXTArray<QXNavmeshVisitedTriangle>& out) const {
  ListVisitedTriangles(*this, out, QXNavmeshSearch::kMaxVisited);
}

void NavMeshSearchFlee::Expand(Node& node, NeighbourArray& out) {
  const QXFastNavmeshTriLocation& here = node.data;
  const bool avoiding = static_cast<bool>(m_request->m_hideAreas);
  NiPoint3 heading(0.0f, 0.0f, 0.0f);
  if (avoiding) {
    heading = m_danger - here.point;
    const float length = heading.Length();
    // Unit vector towards the danger; zero when the node lies exactly on it, which avoids a
    // division by zero.
    heading = length > 0.0f ? heading * (1.0f / length) : NiPoint3(0.0f, 0.0f, 0.0f);
  }
  // An infinite or NaN cost would carry over to every neighbour and make their costs impossible to
  // compare.
  if (!std::isfinite(node.cost)) node.cost = 0.0f;
  QXNavmeshEdgeCrossing crossing;
  crossing.fromPoint = here.point;
  crossing.navmesh = here.navmesh;
  crossing.triangle = here.triangle;
  crossing.triangleRecord = here.navmesh->GetTriangle(here.triangle);
  for (uint32_t e = 0; e < 3; ++e) {
    QXNavmesh* nextNavmesh = nullptr;
    uint16_t next = 0;
    int32_t otherEdge = -1;
    if (!here.navmesh->GetMatchingEdge(here.triangle, e, nextNavmesh, next, otherEdge) || nextNavmesh == nullptr) {
      continue;
    }
    crossing.edge = e;
    crossing.nextNavmesh = nextNavmesh;
    crossing.nextTriangle = next;
    crossing.nextTriangleRecord = nextNavmesh->GetTriangle(next);
    crossing.point = nextNavmesh->GetTriangleCenter(next);
    float extra = 0.0f;
    if (!navmesh_search::PassesStepRules(*m_request, crossing, extra)) continue;
    const NiPoint3& c = crossing.point;
    float cost = node.cost + HorizontalDistance(here.point, c) + extra;
    if (avoiding) {
      cost += navmesh_search::AvoidPenalty(*m_request, c);
      NiPoint3 u = c - here.point;
      const float length = u.Length();
      // Both vectors have unit length, so the charge depends on direction, not on step length:
      // 1,000,000 straight towards the danger, half of that at 60 degrees, nothing sideways or
      // away.
      if (length > 0.0f) cost += kHeadingCost * std::max(0.0f, (u * (1.0f / length)).Dot(heading));
    }
    // Charged on every step and therefore summed along the path: a centre 200 from the goal adds
    // 2,000.
    if (m_hasGoal) cost += kGoalPull * HorizontalDistance(c, m_goalPoint);
    Node* neighbour = nullptr;
    const int result = GetOrCreateAStarNode(QXNavmeshSearch::MakeNodeKey(*nextNavmesh, next), cost, neighbour);
    if (result == kUnchanged) continue;
    if (result == kCreated) {
      neighbour->data.navmesh = nextNavmesh;
      neighbour->data.triangle = next;
      neighbour->data.point = c;
      neighbour->heuristic = navmesh_search::DepthHeuristic(c, m_danger, m_radius);
    }
    // Rewritten for lowered nodes too, since the cheaper path enters through a different triangle
    // or edge.
    neighbour->link.navmesh = here.navmesh;
    neighbour->link.triangle = here.triangle;
    neighbour->link.edge = int32_t(e);
    out.Add(neighbour);
  }
}

bool NavMeshSearchFlee::IsGoal(const Node& node) const {
  // Comes before the other tests, so the goal's own triangle is accepted even if it is the start,
  // nearer than the flee distance or inside an avoid area.
  if (m_hasGoal && m_goalNavmesh != nullptr && node.data.navmesh == m_goalNavmesh &&
      node.data.triangle == m_goalTriangle) {
    return true;
  }
  if (&node == GetStartNode()) return false;
  const NiPoint3& origin = m_request->m_start.m_location.m_position;
  if (HorizontalDistance(origin, node.data.point) < m_request->m_fleeDistance) return false;
  // Refuses a triangle farther from the goal than the start is: with the start 1000 away, 900
  // passes and 1100 does not. Comparing squares gives the same answer without the roots.
  if (m_hasGoal && (m_goalPoint - node.data.point).SqrLength() > (origin - m_goalPoint).SqrLength()) return false;
  return navmesh_search::AvoidPenalty(*m_request, node.data.point) <= 0.0f;
}
