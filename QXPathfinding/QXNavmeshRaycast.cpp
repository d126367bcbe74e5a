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

bool QXNavmeshRaycast::NextCrossing(WalkState& state, QXFastNavmeshEdgeLocation& matching,
                                    const QXNavmeshEdgeExtraInfo*& extraInfo) {
  QXFastNavmeshEdgeLocation& current = state.current;
  if (current.edge == -1 && state.steps > 0) return false;
  state.endOnEdge = false;
  if (!current.navmesh->FindExitEdgeStep(current, state.start, state.goal, state.endOnEdge)) return false;
  QX_ASSERT_FILE(QX_PATHFIND_FILE, current.navmesh != nullptr,
                 "FindExitEdge returned true, yet the edge has no navmesh pointer?");
  QX_ASSERT_FILE(QX_PATHFIND_FILE, current.edge != -1, "FindExitEdge returned true, yet the edge is -1?");
  if (++state.steps >= kStepLimit) {
    state.success = false;
    return false;
  }
  extraInfo = current.navmesh->GetEdgeExtraInfo(current.triangle, uint32_t(current.edge));
  matching = QXFastNavmeshEdgeLocation();
  matching.point = current.point;
  if (!current.navmesh->GetMatchingEdge(current.triangle, uint32_t(current.edge), matching.navmesh, matching.triangle,
                                        matching.edge)) {
    state.success = false;
    return false;
  }
  return true;
}

void QXNavmeshRaycast::Cross(WalkState& state, const QXFastNavmeshEdgeLocation& matching,
                             const QXNavmeshEdgeExtraInfo* extraInfo) {
  const NiPoint3 centroid = matching.navmesh->GetTriangleCenter(matching.triangle);
  if (extraInfo != nullptr) {
    // The two sides of a portal need not share their geometry: restart the
    // segment on the far side's edge.
    NiPoint3 a, b;
    if (matching.navmesh->GetEdgeVertices(matching.triangle, uint32_t(matching.edge), a, b)) {
      float t = 0.5f;
      QXNavmeshMath::SegmentCrossParam(a, b, state.start, state.goal, t);
      t = std::clamp(t, 0.0f, 1.0f);
      state.start = a + (b - a) * t;
      state.start = state.start + (centroid - state.start) * kPortalNudge;
      if (QXNavmeshMath::Cross2(b - a, state.goal - state.start) <= 0.0f) state.goal = state.start;
    }
  }
  if (state.endOnEdge) state.goal = state.goal + (centroid - state.goal) * kPortalNudge;
  state.current.navmesh = matching.navmesh;
  state.current.triangle = matching.triangle;
  state.current.edge = matching.edge;
}

bool QXNavmeshRaycast::Finish(const WalkState& state, QXFastNavmeshEdgeLocation& out) {
  out = state.current;
  if (state.success) {
    out.edge = -1;
    out.point = state.goal;
    float height = 0.0f;
    if (state.current.navmesh->GetHeightOnTriangle(state.current.triangle, state.goal, height)) out.point.z = height;
  }
  return state.success;
}

namespace {

// A validator made of a function object.
template <class Function>
struct FunctionValidator {
  const Function& function;
  bool Validate(const QXFastNavmeshEdgeLocation& from, const QXFastNavmeshEdgeLocation& to,
                const QXNavmeshEdgeExtraInfo* extraInfo) const {
    return function(from, to, extraInfo);
  }
};
template <class Function>
FunctionValidator<Function> MakeValidator(const Function& function) {
  return {function};
}

}  // namespace

bool QXNavmeshRaycast::CastPlain(const Request& request, QXFastNavmeshEdgeLocation& out) {
  const auto any = [](const QXFastNavmeshEdgeLocation&, const QXFastNavmeshEdgeLocation&,
                      const QXNavmeshEdgeExtraInfo*) { return true; };
  auto validator = MakeValidator(any);
  return Cast(request, validator, out);
}

bool QXNavmeshRaycast::CastWithValidator(const Request& request, VisitedNavmeshes& visited,
                                         const IQXNavmeshEdgeValidator* validator, QXFastNavmeshEdgeLocation& out) {
  const auto check = [validator](const QXFastNavmeshEdgeLocation& from, const QXFastNavmeshEdgeLocation& to,
                                 const QXNavmeshEdgeExtraInfo* extraInfo) {
    if (validator != nullptr && !validator->CanCross(from, to)) return false;
    return extraInfo == nullptr || extraInfo->type != kNeverCrossType;
  };
  auto checked = MakeValidator(check);
  return Cast(request, checked, out, &visited);
}

bool QXNavmeshRaycast::CastWithEdgeFunction(const Request& request, VisitedNavmeshes& visited,
                                            EdgeFunction function, QXFastNavmeshEdgeLocation& out) {
  auto validator = MakeValidator(function);
  return Cast(request, validator, out, &visited);
}

bool QXNavmeshRaycast::CastWithSmootherRule(const Request& request, const QXPathSmootherEdgeValidator& validator,
                                            QXFastNavmeshEdgeLocation& out) {
  const auto check = [&validator](const QXFastNavmeshEdgeLocation& from, const QXFastNavmeshEdgeLocation& to,
                                  const QXNavmeshEdgeExtraInfo* extraInfo) {
    return validator.CanCross(from, to, extraInfo);
  };
  auto smoother = MakeValidator(check);
  return Cast(request, smoother, out);
}
