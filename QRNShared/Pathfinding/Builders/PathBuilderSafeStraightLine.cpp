/*
 * Resolves both ends on the navmesh, searches the loaded infos from the start's triangle with the
 * goal as reference, and builds to the centre of the last triangle returned. The path therefore
 * ends at that triangle and not at the goal. Nothing is written to the solution before the search
 * has succeeded.
 */
#include "QRNShared/Pathfinding/Builders/PathBuilderSafeStraightLine.h"

#include "QRNShared/Pathfinding/Builders/PathBuilderSupport.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchSLPoint.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestSafeStraightLine.h"
#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXNavmeshSearchLockGuard.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingSolution.h"

#define QRN_SAFE_STRAIGHT_LINE_BUILDER_FILE "QRN Shared\\Pathfinding\\Builders\\PathBuilderSafeStraightLine"

namespace PathBuilderSafeStraightLine {

bool PathBuilderSafeStraightLinePath::BuildPath(QXTSmartPointer<PathingRequestSafeStraightLine> request,
                                                QXTSmartPointer<QXPathingSolution> solution) const {
  if (!request) ReportAssertionFailure(QRN_SAFE_STRAIGHT_LINE_BUILDER_FILE, __LINE__, "NULL Pathing Request");
  if (!solution) ReportAssertionFailure(QRN_SAFE_STRAIGHT_LINE_BUILDER_FILE, __LINE__, "NULL Pathing Solution");
  if (!request || !solution) return false;
  const PathingRequestSafeStraightLine& query = *request.Get();
  // 1. Both ends on the navmesh.
  QXPathingLocation start = query.m_start.m_location, goal = query.m_goal.m_location;
  QXFastNavmeshTriLocation startTriangle, goalTriangle;
  // Resolving changes the locations, which is why start and goal are copies. The goal's triangle
  // serves just as proof that the goal is on the navmesh; the search takes the resolved location.
  if (!ResolveOnNavmesh(start, startTriangle) || !ResolveOnNavmesh(goal, goalTriangle)) return false;
  // 2. The search over the loaded infos.
  const QXNavmeshSearchLockGuard lock;
  QXTArray<QXNavmeshInfo*> infos;
  QXPathing::GetSingleton()->GetLoadedNavmeshInfos(infos);
  NavMeshSearchSLPoint search(query, &infos, nullptr);
  BuilderTrianglePath path;
  // The size test protects the build below, which indexes the last triangle without checking. No
  // corridor is requested, so the detailed build runs without a corridor set.
  if (!search.Search(startTriangle, goal, path.triangles, path.edges) || path.triangles.IsEmpty()) return false;
  // 3. To the last triangle's centre.
  return BuildToLastTriangle(query, *solution.Get(), start, path, false);
}

}  // namespace PathBuilderSafeStraightLine
