/*
 * Shared steps for the builders that run their own navmesh search. A location is resolved to a
 * triangle, the search fills a BuilderTrianglePath, and the build functions turn that into two
 * virtual nodes and a detailed path. BuildToLastTriangle merely picks the end point and passes on
 * to BuildAlongTrianglePath. Both need at least one triangle in the path.
 */
#include "QRNShared/Pathfinding/Builders/PathBuilderSupport.h"

#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshCorridorSet.h"
#include "QXPathfinding/QXPathSmootherRayCast.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingLocation.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/QXVirtualPathingNode.h"

namespace {
constexpr uint32_t kPathRoom = 32;
}  // namespace

BuilderTrianglePath::BuilderTrianglePath() {
  triangles.SetAllocSize(kPathRoom);
  edges.SetAllocSize(kPathRoom);
}

// Works on the caller's location in place, so pass a copy of a request's location. The resolve
// call's own result is ignored; success is judged by the triangle that comes out. After true,
// out.navmesh can be dereferenced without a further check.
bool ResolveOnNavmesh(QXPathingLocation& location, QXFastNavmeshTriLocation& out) {
  location.ResolveTriangleDefault();
  return location.GetFastNavmeshTriLocation(out) && out.navmesh != nullptr && out.triangle != QXNavmesh::kNone;
}

bool BuildAlongTrianglePath(const QXPathingRequest& request, QXPathingSolution& solution,
                            const QXPathingLocation& start, const NiPoint3& end, const BuilderTrianglePath& path,
                            bool corridor) {
  // With no triangles the unsigned size minus one would wrap to a huge index, so callers reject
  // empty paths first.
  const QXFastNavmeshTriLocation& last = path.triangles.GetAt(path.triangles.GetSize() - 1);
  solution.m_virtualNodes.Add(QXVirtualPathingNode(start));
  solution.m_virtualNodes.Add(
      QXVirtualPathingNode(QXPathingLocation(end, last.navmesh != nullptr ? last.navmesh->GetNavmeshInfo() : nullptr,
                                             last.triangle)));
  // The run names nodes 0 and 1, yet the nodes above are appended. The solution must arrive
  // without virtual nodes: one left over would make the run go from it to the start.
  solution.SetRun(0, 1);
  QXTriLocationArray triangles;
  QXEdgeHandleArray edges;
  for (uint32_t i = 0; i < path.triangles.GetSize(); ++i) triangles.Add(path.triangles.GetAt(i));
  for (uint32_t i = 0; i < path.edges.GetSize(); ++i) edges.Add(path.edges.GetAt(i));
  if (!corridor) return QXPathing::BuildDetailedPath(request, solution, start, end, triangles, edges);
  // The corridor lives for this build only.
  QXPathingRequest::EdgeCostParameters parameters;
  request.GetEdgeCostParameters(parameters);
  // Built from the request's own edge cost parameters, so the corridor and its ray cast smoother
  // use the same costs as the request.
  const QXTSmartPointer<QXNavmeshCorridorSet> corridorSet(
      new QXNavmeshCorridorSet(path.triangles, parameters.preferredFactor, QXPathSmootherRayCast(parameters)));
  return QXPathing::BuildDetailedPath(request, solution, start, end, triangles, edges, *corridorSet.Get());
}

bool BuildToLastTriangle(const QXPathingRequest& request, QXPathingSolution& solution, const QXPathingLocation& start,
                         const BuilderTrianglePath& path, bool corridor) {
  const QXFastNavmeshTriLocation& last = path.triangles.GetAt(path.triangles.GetSize() - 1);
  // Without a navmesh no centre can be computed, so the point stored with the triangle is the end.
  const NiPoint3 end = last.navmesh != nullptr ? last.navmesh->GetTriangleCenter(last.triangle) : last.point;
  return BuildAlongTrianglePath(request, solution, start, end, path, corridor);
}

void AddSearchedTriangles(const QXTArray<QXNavmeshVisitedTriangle>& visited, QXPathingSolution& solution) {
  for (uint32_t i = 0; i < visited.GetSize(); ++i) {
    // Declared inside the loop so that an entry without a navmesh does not inherit the previous
    // entry's centre; it is still added.
    QXFastNavmeshTriLocation location;
    location.navmesh = visited.GetAt(i).navmesh;
    location.triangle = visited.GetAt(i).triangle;
    if (location.navmesh != nullptr) location.point = location.navmesh->GetTriangleCenter(location.triangle);
    solution.m_searchedTriangles.Add(location);
  }
}
