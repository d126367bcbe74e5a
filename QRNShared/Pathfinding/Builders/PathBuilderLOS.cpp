/*
 * Runs one search from the start's triangle and hands the triangle it ends on to the engine as the
 * goal of a plain request. When the search finds nothing, the nodes it remembered are turned into
 * triangle paths and serve as goals instead. As a last step the visibility table can supply a
 * location for the solution, but the result is then still false. The search object owns the nodes
 * and the table access, so it has to live through all of this.
 */
#include "QRNShared/Pathfinding/Builders/PathBuilderLOS.h"

#include "QRNShared/Pathfinding/Builders/PathBuilderSupport.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchLOS.h"
#include "QRNShared/Pathfinding/Searches/PathingRequest.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestLOS.h"
#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshLOSTarget.h"
#include "QXPathfinding/QXNavmeshSearchLockGuard.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/QXVirtualPathingNode.h"

#define QRN_LOS_BUILDER_FILE "QRN Shared\\Pathfinding\\Builders\\PathBuilderLOS"

namespace {

// A plain request of the engine part, to the location at point on the triangle, built into solution.
bool BuildPlainPathTo(const QXPathingRequest& request, const QXFastNavmeshTriLocation& triangle,
                      QXTSmartPointer<QXPathingSolution> solution) {
  // The goal is changed on a copy, so the caller's request keeps its own goal.
  QXTSmartPointer<PathingRequest> copy(new PathingRequest(request));
  // Assigning a new location below replaces this byte too, so it is saved here and put back
  // afterwards.
  const uint8_t kind = copy.Get()->m_goal.m_location.m_ownerByte;
  const NiPoint3 end = triangle.navmesh->GetTriangleCenter(triangle.triangle);
  copy.Get()->m_goal.m_location = QXPathingLocation(end, triangle.navmesh->GetNavmeshInfo(), triangle.triangle);
  copy.Get()->m_goal.m_location.m_ownerByte = kind;
  // Drops what the caller or an earlier attempt left, so the engine starts from an empty solution.
  solution.Get()->Clear();
  return QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(copy.Get()), solution);
}

}  // namespace

namespace PathBuilderLOS {

bool PathBuilderLOSPath::BuildPath(QXTSmartPointer<PathingRequestLOS> request,
                                   QXTSmartPointer<QXPathingSolution> solution) const {
  if (!request) ReportAssertionFailure(QRN_LOS_BUILDER_FILE, __LINE__, "NULL Pathing Request");
  if (!solution) ReportAssertionFailure(QRN_LOS_BUILDER_FILE, __LINE__, "NULL Pathing Solution");
  if (!request || !solution) return false;
  const PathingRequestLOS& query = *request.Get();
  // 1. The start on the navmesh.
  QXPathingLocation start = query.m_start.m_location;
  QXFastNavmeshTriLocation startTriangle;
  if (!ResolveOnNavmesh(start, startTriangle)) return false;
  // 2. The search.
  const QXNavmeshSearchLockGuard lock;
  NavMeshSearchLOS search;
  BuilderTrianglePath path;
  const bool found = search.Search(query, startTriangle, path.triangles, path.edges) && !path.triangles.IsEmpty();
  // 3. to 5. The search's end, else each fallback in turn while the build fails.
  const NavMeshSearchLOS::Node* fallbacks[3] = {search.GetFirstFallback(), search.GetSecondFallback(),
                                                search.GetThirdFallback()};
  int32_t next = 0;
  if (found) {
    if (BuildPlainPathTo(query, path.triangles.GetAt(path.triangles.GetSize() - 1), solution)) return true;
    return false;
  }
  for (; next < 3; ++next) {
    // A missing fallback is passed over: with the first null and the second set, the first build
    // is tried at next = 1. With all three null the loop runs out, the solution is never cleared,
    // and step 6 follows.
    if (fallbacks[next] == nullptr) continue;
    // Reuses the arrays the search filled; from here on they describe the fallback's path.
    search.GetPath(fallbacks[next], path.triangles, path.edges);
    if (path.triangles.IsEmpty()) continue;
    if (BuildPlainPathTo(query, path.triangles.GetAt(path.triangles.GetSize() - 1), solution)) return true;
    // After the third fallback nothing more is tried.
    if (next == 2) return false;
    break;
  }
  // 6. Point the last location at the first triangle that sees the target.
  const QXTSmartPointer<QXNavmeshLOSTable>& table = search.GetTable();
  QXNavmesh* navmesh = nullptr;
  uint16_t triangle = QXNavmesh::kNone;
  if (table && table.Get()->FindFirstVisible(navmesh, triangle) && navmesh != nullptr) {
    QXPathingSolution& out = *solution.Get();
    // An empty solution has no last location to overwrite, so the start goes in as node 0 with the
    // run 0 to 0. The assignment below then replaces that node, leaving the visible triangle's
    // centre as the single location.
    if (out.m_runEnd == -1 || out.m_virtualNodes.IsEmpty()) {
      out.m_virtualNodes.Add(QXVirtualPathingNode(start));
      out.SetRun(0, 0);
    }
    out.m_virtualNodes.GetData()[out.m_runEnd] = QXVirtualPathingNode(
        QXPathingLocation(navmesh->GetTriangleCenter(triangle), navmesh->GetNavmeshInfo(), triangle));
  }
  // False here does not mean an unchanged solution: its last location may just have been set to a
  // triangle that sees the target.
  return false;
}

}  // namespace PathBuilderLOS
