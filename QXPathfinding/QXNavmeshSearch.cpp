#include "QXPathfinding/QXNavmeshSearch.h"

#include <cmath>

#include "QXMain/Setting.h"
#include "QXPathfinding/INavmeshSearchFilterSet.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshEdgeCrossing.h"
#include "QXPathfinding/QXPathfindingSettings.h"

QXNavmeshSearch::QXNavmeshSearch(const INavmeshSearchFilterSet& filters)
    : AStarSearch(-1.0f, kInitialTriangles), m_filters(filters), m_heuristicScale(QXPathfindingSettings::PreferredTriangleMultiplier().GetFloat()) {}

bool QXNavmeshSearch::IsGoal(const Node& node) const {
  return node.data.navmesh == m_goal.navmesh && node.data.triangle == m_goal.triangle;
}

bool QXNavmeshSearch::FindPath(const QXFastNavmeshTriLocation& start, const QXFastNavmeshTriLocation& goal,
                               DataArray& triangles, LinkArray& edges, QXTArray<QXFastNavmeshTriLocation>* visited) {
  if (start.navmesh == nullptr || goal.navmesh == nullptr) return false;
  m_goal = goal;
  m_visited = visited;
  const float distance = (goal.point - start.point).Length();
  SetRange(QXPathfindingSettings::MaxFitnessMultiplier().GetFloat() * distance);
  SetStartNode(OpenStartNode(start, {start.navmesh, start.triangle}, 0.0f, distance * m_heuristicScale));
  SetYield(IsOnTaskletWorker());
  Node* found = Search();
  Node* end = found != nullptr ? found : GetBestNode();
  if (end != nullptr) GetPath(end, triangles, edges);
  return found != nullptr;
}

void QXNavmeshSearch::Expand(Node& node, NeighbourArray& out) {
  const QXFastNavmeshTriLocation& here = node.data;
  if (m_visited != nullptr && m_visited->GetSize() < kMaxVisited) m_visited->Add(here);
  QXNavmeshEdgeCrossing crossing;
  crossing.fromPoint = here.point;
  crossing.navmesh = here.navmesh;
  crossing.triangle = here.triangle;
  crossing.triangleRecord = here.navmesh->GetTriangle(here.triangle);
  crossing.fromCost = node.cost;
  if (crossing.triangleRecord == nullptr) return;
  for (uint32_t e = 0; e < 3; ++e) {
    QXNavmesh* nextNavmesh = here.navmesh;
    uint16_t next = crossing.triangleRecord->edgeLinks[e];
    if (next == QXNavmesh::kNone) continue;
    // A portal leads through the navmesh infos; one into an unloaded navmesh
    // has no matching triangle and is skipped.
    if (crossing.triangleRecord->HasExtraInfo(e) && !here.navmesh->GetMatchingTri(here.triangle, e, nextNavmesh, next)) {
      continue;
    }
    crossing.nextTriangleRecord = nextNavmesh->GetTriangle(next);
    if (crossing.nextTriangleRecord == nullptr) continue;
    crossing.edge = e;
    crossing.nextNavmesh = nextNavmesh;
    crossing.nextTriangle = next;
    // A known node other than the start stands at the centre already.
    const QXNavmeshTriangleKey key(nextNavmesh, next);
    Node* known = FindNode(key);
    crossing.point = known != nullptr && known != GetStartNode() ? known->data.point
                                                                 : nextNavmesh->GetTriangleCenter(next);
    const float dx = crossing.point.x - here.point.x, dy = crossing.point.y - here.point.y;
    float step = std::sqrt(dx * dx + dy * dy);
    if (!m_filters.Filter(crossing, step)) continue;
    Node* neighbour = nullptr;
    const int found = GetOrCreateAStarNode(known, key, node.cost + step, neighbour);
    if (found == kUnchanged) continue;
    if (found == kCreated) {
      neighbour->data.navmesh = nextNavmesh;
      neighbour->data.triangle = next;
      neighbour->data.point = crossing.point;
      neighbour->heuristic = (m_goal.point - crossing.point).Length() * m_heuristicScale;
    }
    neighbour->link.navmesh = here.navmesh;
    neighbour->link.triangle = here.triangle;
    neighbour->link.edge = int32_t(e);
    out.Add(neighbour);
  }
}
