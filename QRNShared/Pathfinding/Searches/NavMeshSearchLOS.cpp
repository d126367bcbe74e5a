/*
 * Runs an A* over navmesh triangles until it reaches one from which the request's target is in
 * sight. Search fills the visibility table and resolves the goal point, then hands over to the
 * base search, which works through the two overrides: Expand prices the steps to neighbouring
 * triangles, and IsGoal looks each node up in the table. IsGoal also records fallback nodes in
 * mutable members, so a search that returns false can still leave usable results.
 */
#include "QRNShared/Pathfinding/Searches/NavMeshSearchLOS.h"

#include <cfloat>

#include "QRNShared/Pathfinding/Searches/PathingRequestLOS.h"
#include "QXPathfinding/QXNavmeshSearch.h"
#include "QXPathfinding/QXPathingLocation.h"

using navmesh_search::HorizontalDistance;

namespace {

// A zero vector stays zero instead of dividing by 0; in Expand its dot product is then 0, which
// leaves the step at its plain length.
NiPoint3 Unit(const NiPoint3& v) {
  const float length = v.Length();
  return length > 0.0f ? v * (1.0f / length) : NiPoint3(0.0f, 0.0f, 0.0f);
}

}  // namespace

NavMeshSearchLOS::NavMeshSearchLOS()
    : navmesh_search::TriangleAStar(-1.0f, QXNavmeshSearch::kInitialTriangles, QXNavmeshSearch::kScrapReserve) {}

bool NavMeshSearchLOS::Search(const PathingRequestLOS& request, const QXFastNavmeshTriLocation& start,
                              DataArray& nodes, LinkArray& links) {
  nodes.Clear(false);
  links.Clear(false);
  m_request = &request;
  m_start = start;
  if (!request.m_target || start.navmesh == nullptr) return false;
  m_table = request.m_target->CreateTable();
  // These point at the search's own nodes, not at copies, so they are dropped before the search is
  // reset.
  m_fallbacks[0] = m_fallbacks[1] = m_fallbacks[2] = nullptr;
  m_bestThirdSquared = FLT_MAX;
  Reset();
  m_hasGoal = false;
  // Resolving works on a copy because the request is const. If the flag forbids it or any part
  // fails, the search runs with heuristic 0 and undirected steps.
  QXPathingLocation goal = request.m_goal.m_location;
  if ((goal.m_flags & QXPathingLocation::kNoFixedPlace) == 0 && goal.ResolveTriangleDefault() &&
      goal.GetNavmeshAndTriangleRaw(m_goalNavmesh, m_goalTriangle) && m_goalNavmesh != nullptr) {
    m_hasGoal = true;
    m_goalPoint = m_goalNavmesh->GetTriangleCenter(m_goalTriangle);
  }
  // The start is moved to its triangle's centre so that its steps are measured centre to centre
  // like all later ones. m_start keeps the caller's point.
  QXFastNavmeshTriLocation first = start;
  first.point = start.navmesh->GetTriangleCenter(start.triangle);
  Node* startNode = OpenStartNode(first, QXNavmeshSearch::MakeNodeKey(*start.navmesh, start.triangle), 0.0f,
                                  m_hasGoal ? HorizontalDistance(first.point, m_goalPoint) : 0.0f);
  if (GetStartNode() == nullptr) SetStartNode(startNode);
  SetYield(IsOnTaskletWorker());
  Node* found = navmesh_search::TriangleAStar::Search();
  if (found == nullptr) return false;
  GetPath(found, nodes, links);
  return true;
}

void NavMeshSearchLOS::Expand(Node& node, NeighbourArray& out) {
  const QXFastNavmeshTriLocation& here = node.data;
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
    // IsGoal looks every node up in the table, so a crossing into a navmesh that the table does
    // not cover is dropped here.
    if (nextNavmesh != here.navmesh && !m_table->Covers(nextNavmesh->GetNavmeshID())) continue;
    crossing.edge = e;
    crossing.nextNavmesh = nextNavmesh;
    crossing.nextTriangle = next;
    crossing.nextTriangleRecord = nextNavmesh->GetTriangle(next);
    crossing.point = nextNavmesh->GetTriangleCenter(next);
    const NiPoint3& c = crossing.point;
    // A maximum distance of 0 means no limit; otherwise the triangle's centre must lie within it,
    // measured in three dimensions from m_centre.
    if (m_request->m_maxDistance != 0.0f && (c - m_request->m_centre).Length() > m_request->m_maxDistance) continue;
    float extra = 0.0f;
    if (!navmesh_search::PassesStepRules(*m_request, crossing, extra)) continue;
    float step = HorizontalDistance(here.point, c) + extra;
    const float penalty = navmesh_search::AvoidPenalty(*m_request, c);
    if (m_hasGoal) {
      const NiPoint3 a = Unit(here.point - m_goalPoint), b = Unit(here.point - c);
      // With a step of 100, heading straight for the goal costs 0, sideways 100 and straight away
      // 200. The door cost in extra is scaled too, and the clamp stops rounding from producing a
      // negative cost.
      step = std::max(0.0f, (1.0f - a.Dot(b)) * step);
    }
    Node* neighbour = nullptr;
    const int result = GetOrCreateAStarNode(QXNavmeshSearch::MakeNodeKey(*nextNavmesh, next),
                                            (node.cost + step) * (penalty + 1.0f), neighbour);
    if (result == kUnchanged) continue;
    if (result == kCreated) {
      neighbour->data.navmesh = nextNavmesh;
      neighbour->data.triangle = next;
      neighbour->data.point = c;
      neighbour->heuristic = m_hasGoal ? HorizontalDistance(c, m_goalPoint) : 0.0f;
    }
    // The link back is written for new nodes and for known ones whose entry changed, so that
    // GetPath follows the route that set the cost.
    neighbour->link.navmesh = here.navmesh;
    neighbour->link.triangle = here.triangle;
    neighbour->link.edge = int32_t(e);
    out.Add(neighbour);
  }
}

bool NavMeshSearchLOS::IsGoal(const Node& node) const {
  const int8_t value = m_table->GetValue(node.data.navmesh->GetNavmeshID(), node.data.triangle);
  // A negative value means the target is in sight; the avoid points can still refuse the triangle.
  if (value < 0) {
    for (uint32_t i = 0; i < m_request->m_avoidPoints.GetSize(); ++i) {
      if (HorizontalDistance(node.data.point, m_request->m_avoidPoints.GetData()[i]) < m_request->m_avoidRadius) {
        if (m_fallbacks[0] == nullptr) m_fallbacks[0] = &node;
        return false;
      }
    }
    return true;
  }
  if (value == QXNavmeshLOSTable::kUndetermined) {
    const bool isStart = node.data.navmesh == m_start.navmesh && node.data.triangle == m_start.triangle;
    // Undetermined triangles count only until the first out-of-sight one is met, and the start
    // itself is never recorded.
    if (m_fallbacks[1] == nullptr && !isStart) {
      const float squared = (node.data.point - m_table->GetTargetPosition()).SqrLength();
      if (squared < m_bestThirdSquared) {
        m_bestThirdSquared = squared;
        m_fallbacks[2] = &node;
      }
    }
    return false;
  }
  // Overwritten on every such triangle, so the last one tested remains.
  m_fallbacks[1] = &node;
  return false;
}
