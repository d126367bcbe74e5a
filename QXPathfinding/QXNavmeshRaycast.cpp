#include "QXPathfinding/QXNavmeshRaycast.h"

#include <algorithm>

#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/IQXNavmeshEdgeValidator.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXPathSmootherEdgeValidator.h"

namespace {

constexpr uint32_t kNeverCrossType = 1;
// How far a moved point steps toward the neighbour's centroid, so that it lies inside it.
constexpr float kPortalNudge = 0.01f;

}  // namespace

template <class CanCross>
bool QXNavmeshRaycast::Walk(const Request& request, VisitedNavmeshes* visited, const CanCross& canCross,
                            QXFastNavmeshEdgeLocation& out) {
  if (request.start.navmesh == nullptr) return false;
  NiPoint3 start = request.start.point;
  NiPoint3 goal = request.goal;
  QXFastNavmeshEdgeLocation current = request.start;
  uint32_t steps = 0;
  bool success = true;
  do {
    bool endOnEdge = false;
    if (!current.navmesh->FindExitEdgeStep(current, start, goal, endOnEdge)) break;
    QX_ASSERT_FILE(QX_PATHFIND_FILE, current.navmesh != nullptr,
                   "FindExitEdge returned true, yet the edge has no navmesh pointer?");
    QX_ASSERT_FILE(QX_PATHFIND_FILE, current.edge != -1, "FindExitEdge returned true, yet the edge is -1?");
    if (++steps >= kStepLimit) {
      success = false;
      break;
    }
    const QXNavmeshEdgeExtraInfo* extraInfo = current.navmesh->GetEdgeExtraInfo(current.triangle, uint32_t(current.edge));
    QXFastNavmeshEdgeLocation matching;
    matching.point = current.point;
    if (!current.navmesh->GetMatchingEdge(current.triangle, uint32_t(current.edge), matching.navmesh,
                                          matching.triangle, matching.edge)) {
      success = false;
      break;
    }
    if (visited != nullptr && (visited->IsEmpty() || visited->GetAt(visited->GetSize() - 1) != matching.navmesh)) {
      visited->Add(matching.navmesh);
    }
    if (!canCross(current, matching, extraInfo)) {
      success = false;
      break;
    }
    const NiPoint3 centroid = matching.navmesh->GetTriangleCenter(matching.triangle);
    if (extraInfo != nullptr) {
      // The two sides of a portal need not share their geometry: restart the
      // segment on the far side's edge.
      NiPoint3 a, b;
      if (matching.navmesh->GetEdgeVertices(matching.triangle, uint32_t(matching.edge), a, b)) {
        float t = 0.5f;
        QXNavmeshMath::SegmentCrossParam(a, b, start, goal, t);
        t = std::clamp(t, 0.0f, 1.0f);
        start = a + (b - a) * t;
        start = start + (centroid - start) * kPortalNudge;
        if (QXNavmeshMath::Cross2(b - a, goal - start) <= 0.0f) goal = start;
      }
    }
    if (endOnEdge) goal = goal + (centroid - goal) * kPortalNudge;
    current.navmesh = matching.navmesh;
    current.triangle = matching.triangle;
    current.edge = matching.edge;
  } while (current.edge != -1);

  out = current;
  if (success) {
    out.edge = -1;
    out.point = goal;
    float height = 0.0f;
    if (current.navmesh->GetHeightOnTriangle(current.triangle, goal, height)) out.point.z = height;
  }
  return success;
}

bool QXNavmeshRaycast::CastPlain(const Request& request, QXFastNavmeshEdgeLocation& out) {
  const auto any = [](const QXFastNavmeshEdgeLocation&, const QXFastNavmeshEdgeLocation&,
                      const QXNavmeshEdgeExtraInfo*) { return true; };
  return Walk(request, nullptr, any, out);
}

bool QXNavmeshRaycast::CastWithValidator(const Request& request, VisitedNavmeshes& visited,
                                         const IQXNavmeshEdgeValidator* validator, QXFastNavmeshEdgeLocation& out) {
  const auto check = [validator](const QXFastNavmeshEdgeLocation& from, const QXFastNavmeshEdgeLocation& to,
                                 const QXNavmeshEdgeExtraInfo* extraInfo) {
    if (validator != nullptr && !validator->CanCross(from, to)) return false;
    return extraInfo == nullptr || extraInfo->type != kNeverCrossType;
  };
  return Walk(request, &visited, check, out);
}

bool QXNavmeshRaycast::CastWithEdgeFunction(const Request& request, VisitedNavmeshes& visited,
                                            EdgeFunction function, QXFastNavmeshEdgeLocation& out) {
  return Walk(request, &visited, function, out);
}

bool QXNavmeshRaycast::CastWithSmootherRule(const Request& request, const QXPathSmootherEdgeValidator& validator,
                                            QXFastNavmeshEdgeLocation& out) {
  const auto check = [&validator](const QXFastNavmeshEdgeLocation& from, const QXFastNavmeshEdgeLocation& to,
                                  const QXNavmeshEdgeExtraInfo* extraInfo) {
    return validator.CanCross(from, to, extraInfo);
  };
  return Walk(request, nullptr, check, out);
}
