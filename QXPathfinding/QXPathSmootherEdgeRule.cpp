/*
 * Settles one crossing by refusing at the first condition that fails, so a missing mesh or
 * triangle ends the test before any flag is read.
 */
#include "QXPathfinding/QXPathSmootherEdgeRule.h"

#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXNavmesh.h"

bool QXPathSmootherEdgeRule::CanCross(const QXNavmesh* fromNavmesh, uint16_t fromTriangle, const QXNavmesh* toNavmesh,
                                      uint16_t toTriangle, const QXNavmeshEdgeExtraInfo* extraInfo) const {
  if (fromNavmesh == nullptr || toNavmesh == nullptr) {
    QX_REPORT("NULL Source or Dest navmesh pointer, There shouldn't be any NULL meshes use by the path smoother");
    return false;
  }
  const QXNavmeshTriangle* from = fromNavmesh->GetTriangle(fromTriangle);
  const QXNavmeshTriangle* to = toNavmesh->GetTriangle(toTriangle);
  if (from == nullptr || to == nullptr) return false;
  if ((from->flags & QXNavmeshTriangle::kWater) != 0 || (to->flags & QXNavmeshTriangle::kWater) != 0) return false;
  if (extraInfo != nullptr && extraInfo->type != 0) return false;
  // Only the triangle being entered counts here, so a line that starts on a large-actor triangle
  // can still leave it.
  return !m_avoidLargeActorTriangles || (to->flags & QXNavmeshTriangle::kLargeActor) == 0;
}
