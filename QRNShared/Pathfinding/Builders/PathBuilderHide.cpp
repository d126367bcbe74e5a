/*
 * Turns a hide request into a path to the centre of the last triangle the search returns. The
 * start must first resolve to a navmesh triangle, and the search then fills the triangle and edge
 * arrays that the shared support code builds from. The solution stays untouched until the search
 * has succeeded.
 */
#include "QRNShared/Pathfinding/Builders/PathBuilderHide.h"

#include "QRNShared/Pathfinding/Builders/PathBuilderSupport.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchHide.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestHide.h"
#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXNavmeshSearchLockGuard.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingSolution.h"

#define QRN_HIDE_BUILDER_FILE "QRN Shared\\Pathfinding\\Builders\\PathBuilderHide"

namespace PathBuilderHide {

bool PathBuilderHidePath::BuildPath(QXTSmartPointer<PathingRequestHide> request,
                                    QXTSmartPointer<QXPathingSolution> solution) const {
  if (!request) ReportAssertionFailure(QRN_HIDE_BUILDER_FILE, __LINE__, "NULL Pathing Request");
  if (!solution) ReportAssertionFailure(QRN_HIDE_BUILDER_FILE, __LINE__, "NULL Pathing Solution");
  if (!request || !solution) return false;
  const PathingRequestHide& query = *request.Get();
  // 1. The start on the navmesh.
  QXPathingLocation start = query.m_start.m_location;
  QXFastNavmeshTriLocation startTriangle;
  if (!ResolveOnNavmesh(start, startTriangle)) return false;
  // 2. The search over the loaded infos.
  const QXNavmeshSearchLockGuard lock;
  QXTArray<QXNavmeshInfo*> infos;
  QXPathing::GetSingleton()->GetLoadedNavmeshInfos(infos);
  // The search is handed the address of infos, so the array is declared first and outlives it.
  NavMeshSearchHide search(query, &infos, nullptr);
  BuilderTrianglePath path;
  // An empty path counts as failure even when the search reports success, because the build below
  // reads the entry at size minus one.
  if (!search.Search(startTriangle, path.triangles, path.edges) || path.triangles.IsEmpty()) return false;
  // 3. To the hidden triangle's centre, priced along the search's corridor.
  return BuildToLastTriangle(query, *solution.Get(), start, path, true);
}

}  // namespace PathBuilderHide
