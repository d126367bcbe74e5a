/*
 * Carries a straight segment across navmesh triangles; the four public casts wrap their crossing
 * rule as a validator and share the Cast loop. WalkState holds the whole walk: NextCrossing picks
 * the edge to leave by and its match, the validator decides, Cross moves the state over, and
 * Finish writes the result. Without an exit edge, the goal test comes first, then the edge the
 * point lies on, then a vertex pass, whose planned crossings later NextCrossing calls use up.
 * NextCrossing returns false both on arrival and on failure, so only the success flag tells them
 * apart.
 */
#include "QXPathfinding/QXNavmeshRaycast.h"

#include <algorithm>
#include <cmath>

#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/IQXNavmeshEdgeValidator.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXPathSmootherEdgeValidator.h"

namespace {

// Compared only in CastWithValidator; the other casts leave edges of this type to their own rule.
constexpr uint32_t kNeverCrossType = 1;
// How far a moved point steps toward the neighbour's centroid, so that it lies inside it.
constexpr float kPortalNudge = 0.01f;
// How far off a triangle the goal may lie and still be in it, and how near a
// vertex a line without an exit edge must pass to go through it (the exit
// test's unit tolerance).
constexpr float kInsideTolerance = 0.01f;
constexpr float kVertexTolerance = 1.0f;

float LengthXY(const NiPoint3& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The corner of the triangle nearest the point in XY, 0 to 2; -1 for a bad triangle.
int32_t CornerAt(const QXNavmesh& navmesh, uint16_t triangle, const NiPoint3& point, NiPoint3 corners[3]) {
  if (!navmesh.GetTriangleVertices(triangle, corners[0], corners[1], corners[2])) return -1;
  // The nearest corner is taken instead of an equal one, because the far side of a portal may
  // place the shared vertex elsewhere. On a tie the lower index stays.
  int32_t best = 0;
  float bestDistance = LengthXY(corners[0] - point);
  for (int32_t k = 1; k < 3; ++k) {
    const float distance = LengthXY(corners[k] - point);
    if (distance < bestDistance) {
      best = k;
      bestDistance = distance;
    }
  }
  return best;
}

// Of the two edges at the vertex, the one that is not entered (edge k joins corners k and k + 1).
int32_t OtherEdgeAt(const QXNavmesh& navmesh, uint16_t triangle, int32_t entered, const NiPoint3& vertex) {
  NiPoint3 corners[3];
  const int32_t k = CornerAt(navmesh, triangle, vertex, corners);
  if (k < 0) return -1;
  // With the vertex at corner 0, edges 0 and 2 meet there: entered by 0 the triangle is left by 2,
  // entered by 2 it is left by 0.
  return entered == k ? (k + 2) % 3 : k;
}

// Whether the triangle's angle at the vertex holds the direction.
bool HoldsDirection(const QXNavmesh& navmesh, uint16_t triangle, const NiPoint3& vertex, const NiPoint3& direction) {
  NiPoint3 corners[3];
  const int32_t k = CornerAt(navmesh, triangle, vertex, corners);
  if (k < 0) return false;
  const NiPoint3 p = corners[(k + 1) % 3] - corners[k];
  const NiPoint3 q = corners[(k + 2) % 3] - corners[k];
  const float area = QXNavmeshMath::Cross2(p, q);
  if (area == 0.0f) return false;
  const float sign = area > 0.0f ? 1.0f : -1.0f;
  const float length = LengthXY(direction);
  const float tolerance = 0.00001f * length;
  // The sign of the area makes the test work for either winding. With p (1, 0) and q (0, 1), the
  // direction (1, 1) gives 1 in both products and is held, while (-1, -1) gives -1 and is not. The
  // small tolerance also lets in a line that runs along one of the two edges.
  return QXNavmeshMath::Cross2(p, direction) * sign >= -tolerance * LengthXY(p) &&
         QXNavmeshMath::Cross2(direction, q) * sign >= -tolerance * LengthXY(q);
}

}  // namespace

bool QXNavmeshRaycast::GoalInCurrentTriangle(const WalkState& state) {
  NiPoint3 corners[3];
  if (!state.current.navmesh->GetTriangleVertices(state.current.triangle, corners[0], corners[1], corners[2])) {
    return false;
  }
  const float area = QXNavmeshMath::Cross2(corners[1] - corners[0], corners[2] - corners[0]);
  const float sign = area >= 0.0f ? 1.0f : -1.0f;
  for (int32_t k = 0; k < 3; ++k) {
    const NiPoint3 edge = corners[(k + 1) % 3] - corners[k];
    const float length = LengthXY(edge);
    if (length == 0.0f) continue;
    // The cross product divided by the edge length is the distance from the edge, negative
    // outside. Scaling the tolerance by the length saves the division: on an edge 100 long, a
    // product of -0.5 is 0.005 outside and still counts as in, while -2 does not.
    if (QXNavmeshMath::Cross2(edge, state.goal - corners[k]) * sign < -kInsideTolerance * length) return false;
  }
  return true;
}

bool QXNavmeshRaycast::LeaveByEdgeAtPoint(WalkState& state) {
  QXFastNavmeshEdgeLocation& current = state.current;
  NiPoint3 corners[3];
  if (!current.navmesh->GetTriangleVertices(current.triangle, corners[0], corners[1], corners[2])) return false;
  const float sign = QXNavmeshMath::Cross2(corners[1] - corners[0], corners[2] - corners[0]) >= 0.0f ? 1.0f : -1.0f;
  const NiPoint3 line = state.goal - current.point;
  int32_t found = -1;
  for (int32_t k = 0; k < 3; ++k) {
    const NiPoint3 edge = corners[(k + 1) % 3] - corners[k];
    const float length = LengthXY(edge);
    if (length == 0.0f) continue;
    const NiPoint3 offset = current.point - corners[k];
    const float t = (offset.x * edge.x + offset.y * edge.y) / (length * length);
    // The point must be within the tolerance of the edge's line, and its projection t must fall
    // between the two corners; otherwise a point on the extension of an edge would count as lying
    // on it.
    if (std::fabs(QXNavmeshMath::Cross2(edge, offset)) > kInsideTolerance * length || t < 0.0f || t > 1.0f) continue;
    // On two edges the point is a corner: that is a pass through a vertex.
    if (found >= 0) return false;
    found = k;
  }
  if (found < 0) return false;
  const NiPoint3 edge = corners[(found + 1) % 3] - corners[found];
  // A line that runs along the edge or back into the triangle does not leave here. The current
  // edge is written only after this test, so a false return leaves the state as it was.
  if (QXNavmeshMath::Cross2(edge, line) * sign >= 0.0f) return false;
  current.edge = found;
  return true;
}

uint32_t QXNavmeshRaycast::CountFanCrossings(const QXFastNavmeshEdgeLocation& from, int32_t edge,
                                             const NiPoint3& vertex, const NiPoint3& direction) {
  QXNavmesh* navmesh = from.navmesh;
  uint16_t triangle = from.triangle;
  // The starting triangle itself is not tested, so a count of 1 means the first neighbour already
  // holds the direction. An edge of -1, from a triangle without vertices, ends the loop as no way
  // through.
  for (uint32_t count = 1; count <= kFanLimit && edge >= 0; ++count) {
    QXNavmesh* across = nullptr;
    uint16_t other = 0;
    int32_t otherEdge = -1;
    // A boundary edge closes this way round the vertex; the caller also tries the other way.
    if (!navmesh->GetMatchingEdge(triangle, uint32_t(edge), across, other, otherEdge) || across == nullptr) return 0;
    // Back at the starting triangle, the full circle is done and no triangle held the direction.
    if (across == from.navmesh && other == from.triangle) return 0;
    if (HoldsDirection(*across, other, vertex, direction)) return count;
    navmesh = across;
    triangle = other;
    edge = OtherEdgeAt(*across, other, otherEdge, vertex);
  }
  return 0;
}

bool QXNavmeshRaycast::PlanVertexPass(WalkState& state) {
  QXFastNavmeshEdgeLocation& current = state.current;
  const NiPoint3 line = state.goal - state.start;
  const float length2 = line.x * line.x + line.y * line.y;
  NiPoint3 corners[3];
  if (length2 == 0.0f ||
      !current.navmesh->GetTriangleVertices(current.triangle, corners[0], corners[1], corners[2])) {
    return false;
  }
  // Position along the line as a fraction, 0 at the start and 1 at the goal; it is compared only
  // to tell which corners lie ahead of the point reached.
  const auto along = [&](const NiPoint3& p) {
    return ((p.x - state.start.x) * line.x + (p.y - state.start.y) * line.y) / length2;
  };
  // The corner ahead of the point reached nearest to the line; else the
  // corner the point reached stands on.
  const float reached = along(current.point);
  int32_t corner = -1;
  // Starting from the tolerance instead of a huge value rejects a corner farther than that from
  // the line, so no separate check is needed.
  float nearest = kVertexTolerance;
  for (int32_t k = 0; k < 3; ++k) {
    if (along(corners[k]) <= reached) continue;
    const float distance = std::fabs(QXNavmeshMath::Cross2(line, corners[k] - state.start)) / std::sqrt(length2);
    if (distance <= nearest) {
      nearest = distance;
      corner = k;
    }
  }
  for (int32_t k = 0; k < 3 && corner < 0; ++k) {
    if (LengthXY(corners[k] - current.point) <= kInsideTolerance) corner = k;
  }
  if (corner < 0) return false;
  const NiPoint3 vertex = corners[corner];
  const int32_t first = corner;
  // Edge k starts at corner k and edge k + 2 ends there, so these two are the ways out around the
  // vertex.
  const int32_t second = (corner + 2) % 3;
  const uint32_t one = CountFanCrossings(current, first, vertex, line);
  const uint32_t two = CountFanCrossings(current, second, vertex, line);
  // Moved before the failure test, so that a walk ending here reports the vertex as its exit
  // point.
  current.point = vertex;
  if (one == 0 && two == 0) {
    // The line leaves the navmesh at the vertex.
    current.edge = first;
    return false;
  }
  // The way with fewer crossings wins, and a count of 0 means that way is closed. Counts of 3 and
  // 2 take the second edge with 2 crossings left; 0 and 4 take the second with 4; equal counts
  // take the first.
  const bool firstWay = one != 0 && (two == 0 || one <= two);
  state.vertex = vertex;
  state.fanLeft = firstWay ? one : two;
  state.fanEdge = firstWay ? first : second;
  return true;
}

bool QXNavmeshRaycast::NextCrossing(WalkState& state, QXFastNavmeshEdgeLocation& matching,
                                    const QXNavmeshEdgeExtraInfo*& extraInfo) {
  QXFastNavmeshEdgeLocation& current = state.current;
  state.endOnEdge = false;
  state.passing = state.fanLeft > 0;
  if (state.passing) {
    // Cross left the entered edge in the current location, so the planned edge has to replace it
    // before the match is looked up.
    current.edge = state.fanEdge;
    current.point = state.vertex;
  } else {
    // Before the first crossing an edge of -1 is valid: it says that the start lies on no edge.
    if (current.edge == -1 && state.steps > 0) return false;
    if (!current.navmesh->FindExitEdgeStep(current, state.start, state.goal, state.endOnEdge)) {
      // No exit edge: the goal is here, or the line leaves by an edge the point
      // reached lies on, or through a vertex.
      if (GoalInCurrentTriangle(state)) return false;
      if (!LeaveByEdgeAtPoint(state)) {
        if (!PlanVertexPass(state)) {
          state.success = false;
          return false;
        }
        state.passing = true;
        current.edge = state.fanEdge;
      }
    }
  }
  QX_ASSERT_FILE(QX_PATHFIND_FILE, current.navmesh != nullptr,
                 "FindExitEdge returned true, yet the edge has no navmesh pointer?");
  QX_ASSERT_FILE(QX_PATHFIND_FILE, current.edge != -1, "FindExitEdge returned true, yet the edge is -1?");
  // The count rises before the test, so at most 999 crossings get through and the 1000th fails the
  // walk.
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
  // The next edge belongs to the triangle about to be entered, so it is worked out from the
  // matching side. With 2 crossings left, the first plans the second; the second brings the count
  // to 0 and the next call searches for an exit edge again. The passing flag stays set for that
  // last crossing, which Cross relies on.
  if (state.passing && --state.fanLeft > 0) {
    state.fanEdge = OtherEdgeAt(*matching.navmesh, matching.triangle, matching.edge, state.vertex);
  }
  return true;
}

void QXNavmeshRaycast::Cross(WalkState& state, const QXFastNavmeshEdgeLocation& matching,
                             const QXNavmeshEdgeExtraInfo* extraInfo) {
  const NiPoint3 centroid = matching.navmesh->GetTriangleCenter(matching.triangle);
  // During a vertex pass the segment is kept, since the remaining crossings were planned for its
  // direction.
  if (extraInfo != nullptr && !state.passing) {
    // The two sides of a portal need not share their geometry: restart the
    // segment on the far side's edge.
    NiPoint3 a, b;
    if (matching.navmesh->GetEdgeVertices(matching.triangle, uint32_t(matching.edge), a, b)) {
      float t = 0.5f;
      QXNavmeshMath::SegmentCrossParam(a, b, state.start, state.goal, t);
      // The clamp keeps the new start on the edge: a t of 1.3 becomes 1 and the segment restarts
      // at b. The step toward the centroid then takes it off the edge, by 0.5 when the centroid is
      // 50 away.
      t = std::clamp(t, 0.0f, 1.0f);
      state.start = a + (b - a) * t;
      state.start = state.start + (centroid - state.start) * kPortalNudge;
      // A goal that is not on the inner side of the far edge would send the line straight back
      // through the portal. Pulling it to the new start ends the segment there, and Finish then
      // reports that point instead of the requested goal.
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
    // This is the walk's own goal, which Cross may have moved from the requested one. Its height
    // stays as it is when the triangle gives none.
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
  // Held by reference, so the function object must outlive the validator; the casts below keep it
  // in a named local or parameter until Cast returns.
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
    // The caller's validator is asked first, so it also sees edges of the refused type.
    if (validator != nullptr && !validator->CanCross(from, to)) return false;
    return extraInfo == nullptr || extraInfo->type != kNeverCrossType;
  };
  auto checked = MakeValidator(check);
  // Cast adds a navmesh before the crossing is validated, so a refused one is listed too. Only a
  // repeat of the last entry is skipped, and entries already in the list stay.
  return Cast(request, checked, out, &visited);
}

bool QXNavmeshRaycast::CastWithEdgeFunction(const Request& request, VisitedNavmeshes& visited,
                                            EdgeFunction function, QXFastNavmeshEdgeLocation& out) {
  // The function alone decides, with no built-in refusal by edge type, and it is called without a
  // null test.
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
