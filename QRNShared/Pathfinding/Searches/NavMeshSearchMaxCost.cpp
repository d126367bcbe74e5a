/*
 * Searches triangles under a cost limit, either towards a goal triangle or, when the goal gives
 * none, over everything the filters let it reach. Search resolves the goal, sets the heuristic to
 * match and lends the base search a filter object for the length of the call; IsGoal keeps the
 * goalless case from stopping early. m_costLimit starts at 0 and has to be set before Search.
 */
#include "QRNShared/Pathfinding/Searches/NavMeshSearchMaxCost.h"

#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshSearchMaxCostFilters.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathingLocation.h"
#include "QXMain/Setting.h"

// The request is held by reference, so it must outlive this object.
NavMeshSearchMaxCost::NavMeshSearchMaxCost(const QXPathingRequest& request,
                                           const QXTArray<QXNavmeshInfo*>* allowedInfos,
                                           const QXNavmeshSearchFilters::BadEdgeList* badEdges)
    : m_request(request), m_allowedInfos(allowedInfos), m_badEdges(badEdges) {}

bool NavMeshSearchMaxCost::Search(const QXFastNavmeshTriLocation& start, const QXPathingLocation& goal,
                                  DataArray& nodes, LinkArray& links) {
  nodes.Clear(false);
  links.Clear(false);
  Reset();
  if (start.navmesh == nullptr) return false;
  m_hasGoal = false;
  QXFastNavmeshTriLocation goalTriangle;
  QXPathingLocation resolved = goal;
  if ((goal.m_flags & QXPathingLocation::kNoFixedPlace) == 0 && resolved.ResolveTriangleDefault() &&
      resolved.GetNavmeshAndTriangleRaw(goalTriangle.navmesh, goalTriangle.triangle) &&
      goalTriangle.navmesh != nullptr) {
    goalTriangle.point = goalTriangle.navmesh->GetTriangleCenter(goalTriangle.triangle);
    m_hasGoal = true;
  }
  // Without a goal every step's heuristic is 0.
  SetGoal(goalTriangle);
  SetHeuristicScale(m_hasGoal ? QXPathfindingSettings::PreferredTriangleMultiplier().GetFloat() : 0.0f);
  const float heuristic = m_hasGoal ? (start.point - goalTriangle.point).Length() : 0.0f;
  Node* startNode = OpenStartNode(start, MakeNodeKey(*start.navmesh, start.triangle), 0.0f, heuristic);
  if (GetStartNode() == nullptr) SetStartNode(startNode);
  const QXNavmeshSearchMaxCostFilters filters(m_request, m_allowedInfos, m_badEdges, m_costLimit);
  // The filters live on this stack frame, so the pointer is cleared again below before the
  // function returns, whether or not a path was found.
  SetFilters(&filters);
  SetYield(IsOnTaskletWorker());
  Node* found = QXNavmeshSearch::Search();
  if (found != nullptr) GetPath(found, nodes, links);
  SetFilters(nullptr);
  return found != nullptr;
}

// Without a goal no node qualifies, so Search returns false even though the visited nodes are then
// the useful result.
bool NavMeshSearchMaxCost::IsGoal(const Node& node) const { return m_hasGoal && QXNavmeshSearch::IsGoal(node); }
