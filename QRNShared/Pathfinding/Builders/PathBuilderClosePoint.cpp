/*
 * Answers a close-point request by searching the navmesh from the start and writing the place
 * found into the request's own goal. The start must resolve to a triangle first, because the
 * search works from that triangle. The solution receives just a path that stays at the start, so a
 * caller has to read the result from the request.
 */
#include "QRNShared/Pathfinding/Builders/PathBuilderClosePoint.h"

#include "QRNShared/Pathfinding/Builders/PathBuilderCommonRequests.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchClosePoint.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestClosePoint.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingSolution.h"

#define QRN_CLOSE_POINT_BUILDER_FILE "QRN Shared\\Pathfinding\\Builders\\PathBuilderClosePoint"

namespace {
constexpr uint32_t kClosePointPathRoom = 32;
}  // namespace

bool PathBuilderClosePointPath::BuildPath(QXTSmartPointer<PathingRequestClosePoint> request,
                                          QXTSmartPointer<QXPathingSolution> solution) const {
  // Both pointers are checked before the return, so a call missing both reports both.
  if (!request) ReportAssertionFailure(QRN_CLOSE_POINT_BUILDER_FILE, __LINE__, "NULL Pathing Request");
  if (!solution) ReportAssertionFailure(QRN_CLOSE_POINT_BUILDER_FILE, __LINE__, "NULL Pathing Solution");
  if (!request || !solution) return false;
  MemoryContextTracker scope(QXPathing::kQueryMemoryContext, true, QRN_CLOSE_POINT_BUILDER_FILE, __LINE__);
  PathingRequestClosePoint& query = *request.Get();
  // 1. The start on the navmesh.
  QXPathingLocation start = query.m_start.m_location;
  QXFastNavmeshTriLocation startTriangle;
  if (!start.ResolveTriangleDefault() || !start.GetFastNavmeshTriLocation(startTriangle)) return false;
  // 2. The search.
  NavMeshSearchClosePoint::DataArray nodes;
  NavMeshSearchClosePoint::LinkArray links;
  nodes.SetAllocSize(kClosePointPathRoom);
  links.SetAllocSize(kClosePointPathRoom);
  NavMeshSearchClosePoint search;
  if (!search.ClosePointSearch(query, startTriangle, nodes, links) || nodes.IsEmpty()) return false;
  // 3. A random point of the last triangle becomes the goal.
  if (!query.m_exactPointMode) {
    const QXFastNavmeshTriLocation& last = nodes.GetAt(nodes.GetSize() - 1);
    NiPoint3 a, b, c, point;
    // Without a navmesh or its vertices the goal stays as it was, and the build still goes on to
    // succeed.
    if (last.navmesh != nullptr && last.navmesh->GetTriangleVertices(last.triangle, a, b, c)) {
      QXNavmeshMath::RandomPointInTriangle(a, b, c, point);
      // The whole location is replaced below, so the goal's kind byte is saved here and put back
      // afterwards.
      const uint8_t kind = query.m_goal.m_location.m_ownerByte;
      query.m_goal.m_location = QXPathingLocation(point, last.navmesh->GetNavmeshInfo(), last.triangle);
      query.m_goal.m_location.m_ownerByte = kind;
    }
  }
  // 4. The path stays at the start.
  return BuildStayAtStartPath(query, *solution.Get());
}
