/*
 * Searches for a triangle whose cover edge stands between it and the threat. Search copies the
 * threat's position, lends a hide filter to the inherited search for its duration and reads out
 * the path; IsGoal combines the cover test with the distance and avoid tests.
 */
#include "QRNShared/Pathfinding/Searches/NavMeshSearchHide.h"

#include "QRNShared/Pathfinding/Searches/NavMeshSearchSupport.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestHide.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshSearchHideFilter.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

// Cover heights of edge 0 (V0 to V1) and edge 1 (V1 to V2) in the flag word.
constexpr uint32_t kEdge0Cover = 0xF0000;
constexpr uint32_t kEdge1Cover = 0x3C00000;

}  // namespace

NavMeshSearchHide::NavMeshSearchHide(const PathingRequestHide& request, const QXTArray<QXNavmeshInfo*>* allowedInfos,
                                     const QXNavmeshSearchFilters::BadEdgeList* badEdges)
    : m_request(request), m_allowedInfos(allowedInfos), m_badEdges(badEdges) {
  SetHeuristicScale(0.0f);
}

bool NavMeshSearchHide::Search(const QXFastNavmeshTriLocation& start, DataArray& nodes, LinkArray& links) {
  nodes.Clear(false);
  links.Clear(false);
  Reset();
  if (start.navmesh == nullptr) return false;
  NiPoint3 danger;
  const float radius = navmesh_search::AvoidDanger(m_request, danger);
  QXFastNavmeshTriLocation first = start;
  first.point = start.navmesh->GetTriangleCenter(start.triangle);
  Node* startNode = OpenStartNode(first, MakeNodeKey(*start.navmesh, start.triangle), 0.0f,
                                  navmesh_search::DepthHeuristic(first.point, danger, radius));
  if (GetStartNode() == nullptr) SetStartNode(startNode);
  // Set before the filter is built, because the filter receives this member's address; IsGoal
  // reads it as well.
  m_threat = m_request.m_hideFrom.m_position;
  const QXNavmeshSearchHideFilter filters(m_request, m_allowedInfos, m_badEdges, &m_threat);
  SetFilters(&filters);
  SetYield(IsOnTaskletWorker());
  Node* found = QXNavmeshSearch::Search();
  // The best node stands in when no cover was found, so true only means that there is a path.
  const Node* end = found != nullptr ? found : GetBestNode();
  if (end != nullptr) GetPath(end, nodes, links);
  // The filter is a local object, so the pointer to it must not remain after the return.
  SetFilters(nullptr);
  return !nodes.IsEmpty();
}

bool NavMeshSearchHide::IsCoveredFrom(const QXNavmesh& navmesh, uint16_t triangle, const NiPoint3& threat) {
  const QXNavmeshTriangle* record = navmesh.GetTriangle(triangle);
  NiPoint3 v0, v1, v2;
  if (record == nullptr || !navmesh.GetTriangleVertices(triangle, v0, v1, v2)) return false;
  // Barycentric weights of the threat in the x-y plane: a negative one puts it
  // beyond the opposite edge.
  const float area = (v1.x - v0.x) * (v2.y - v0.y) - (v2.x - v0.x) * (v1.y - v0.y);
  // Zero means the corners lie on one line in the x-y plane; the divisions below would fail, so
  // such a triangle gives no cover.
  if (area == 0.0f) return false;
  // Dividing by the signed area makes the signs independent of the winding. For corners (0,0),
  // (4,0), (0,4) and a threat at (4,4) the area term is 16, l0 is -1 and l2 is 1: the threat is
  // beyond edge 1, so only that edge's cover counts.
  const float l0 = ((v1.x - threat.x) * (v2.y - threat.y) - (v2.x - threat.x) * (v1.y - threat.y)) / area;
  const float l2 = ((v0.x - threat.x) * (v1.y - threat.y) - (v1.x - threat.x) * (v0.y - threat.y)) / area;
  // A threat inside the triangle makes no weight negative, so nothing covers it. The edge from V2
  // to V0 is never counted as cover.
  return (l0 < 0.0f && (record->flags & kEdge1Cover) != 0) || (l2 < 0.0f && (record->flags & kEdge0Cover) != 0);
}

bool NavMeshSearchHide::IsGoal(const Node& node) const {
  const QXNavmeshTriangle* record = node.data.navmesh->GetTriangle(node.data.triangle);
  // The flag test comes first and drops triangles without cover before any geometry is computed.
  if (record == nullptr || (record->flags & QXNavmeshTriangle::kCoverBits) == 0) return false;
  if (navmesh_search::HorizontalDistance(node.data.point, m_threat) < m_request.m_minDistance) return false;
  if (!IsCoveredFrom(*node.data.navmesh, node.data.triangle, m_threat)) return false;
  return navmesh_search::AvoidPenalty(m_request, node.data.point) <= 0.0f;
}
