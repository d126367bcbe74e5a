/*
 * Decides, for one crossed edge at a time and without changing any state, whether a straight line
 * may go on into the next triangle; the first rule that fails ends the test.
 */
#include "QXPathfinding/QXPathSmootherRayCast.h"

#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshEdgeExtraInfo.h"

#define QX_SMOOTHER_RAY_CAST_FILE "qxpathfinding\\QXPathSmootherRayCast"

namespace {
constexpr uint32_t kNeverCrossType = 1;
}  // namespace

bool QXPathSmootherRayCast::Validate(const QXFastNavmeshEdgeLocation& from, const QXFastNavmeshEdgeLocation& to,
                                     const QXNavmeshEdgeExtraInfo* extraInfo) const {
  if (from.navmesh == nullptr || to.navmesh == nullptr) {
    ReportAssertionFailure(QX_SMOOTHER_RAY_CAST_FILE, __LINE__,
                           "NULL Source or Dest navmesh pointer, There shouldn't be any NULL meshes use by the path "
                           "smoother");
    return false;
  }
  const QXNavmeshTriangle* next = to.navmesh->GetTriangle(to.triangle);
  // A missing triangle refuses the crossing without a report, unlike a null navmesh.
  if (next == nullptr) return false;
  if (extraInfo != nullptr && extraInfo->type == kNeverCrossType) return false;
  const bool water = (next->flags & QXNavmeshTriangle::kWater) != 0;
  if (m_largeActor && (next->flags & QXNavmeshTriangle::kLargeActor) != 0) return false;
  if (!m_waterAllowed && water) return false;
  // Water that gets this far is allowed, so the land rule affects dry triangles alone: an actor
  // that can't walk may still enter water.
  return m_landAllowed || water;
}
