// QXPathing's straight-line checks between locations, the clear points ahead
// of and behind an actor, and the start and end tangents shaped from them.

#include <cfloat>
#include <cmath>

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshRaycast.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingLocation.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"

namespace {

constexpr float kProbeLength = 256.0f;
constexpr float kBackOff = 1.2f;
// Squared, to compare with squared distances without taking a root.
constexpr float kShapeDistanceSquared = 64.0f * 64.0f;
// About 134 degrees away from the heading; beyond that a point is behind at any distance.
constexpr float kBehindCosine = -0.7f;
// Nearer than this, anything more than 90 degrees off the heading is already behind.
constexpr float kNearBehind = 64.0f;
constexpr uint32_t kVisitedCapacity = 32;

// Heading 0 points along +y and a quarter turn along +x, so the inverse is atan2(x, y), as
// ShapeEndTangent uses it.
NiPoint3 HeadingDirection(float heading) { return NiPoint3(std::sin(heading), std::cos(heading), 0.0f); }

// unit(v x (0, 0, 1)) x halfWidth: to the right of v; zero for a short v.
NiPoint3 ProbeSideOffset(const NiPoint3& v, float halfWidth) {
  const NiPoint3 side(v.y, -v.x, 0.0f);
  const float length = side.Length();
  // A zero or vertical v has no side direction, and dividing by its length would fail.
  if (length < 0.000001f) return NiPoint3(0.0f, 0.0f, 0.0f);
  return side * (halfWidth / length);
}

float PointDistanceSquared(const NiPoint3& a, const NiPoint3& b) {
  const NiPoint3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

QXPathingLocation MovedCopy(const QXPathingLocation& location, const NiPoint3& position) {
  QXPathingLocation copy(location);
  copy.SetLocation(position);
  return copy;
}

// The walk from from to to; where it fails nearer to its start than
// limitSquared, end moves to the point reached.
void ShortenByProbe(const QXPathingLocation& from, const NiPoint3& to, float limitSquared, NiPoint3& end) {
  QXPathingLocation reached;
  // A side walk that gets at least as far as the limit changes nothing, even if it was blocked.
  if (!QXPathing::CheckStraightLine(from, to, &reached, nullptr) &&
      PointDistanceSquared(reached.m_position, from.m_position) < limitSquared) {
    end = reached.m_position;
  }
}

// E: the probe's end along direction (negative length for behind), cut back
// by the centre walk and the two side walks.
NiPoint3 ProbeCorridor(const QXPathingLocation& start, const NiPoint3& direction, float length, float halfWidth) {
  const NiPoint3 p0 = start.m_position;
  NiPoint3 end = p0 + direction * length;
  QXPathingLocation reached;
  if (!QXPathing::CheckStraightLine(start, end, &reached, nullptr)) end = reached.m_position;
  const NiPoint3 line = end - p0;
  const NiPoint3 offset = ProbeSideOffset(line, halfWidth);
  // Taken from the centre walk's result. If that walk made no headway, both the offset and the
  // limit are 0 and the side walks can't move the end.
  const float limit = line.x * line.x + line.y * line.y + line.z * line.z;
  ShortenByProbe(MovedCopy(start, p0 - offset), end - offset, limit, end);
  ShortenByProbe(MovedCopy(start, p0 + offset), end + offset, limit, end);
  return end;
}

}  // namespace

bool QXPathing::CheckStraightLine(const QXPathingLocation& start, const NiPoint3& goal, QXPathingLocation* reached,
                                  const IQXNavmeshEdgeValidator* validator) {
  MemoryContextTracker scope(kQueryMemoryContext, true, QX_PATHFIND_FILE, __LINE__);
  // Set first, so that a start without a navmesh reports itself as the point reached.
  if (reached != nullptr) *reached = start;
  QXPathingLocation resolved(start);
  resolved.ResolveTriangleDefault();
  // Holds the navmesh for the whole cast, since the edge location below carries only a raw
  // pointer.
  QXTSmartPointer<QXNavmesh> navmesh;
  uint16_t triangle = QXPathingLocation::kNoTriangle;
  if (!resolved.GetNavmeshAndTriangle(navmesh, triangle) || !navmesh) return false;
  QXFastNavmeshEdgeLocation from;
  from.navmesh = navmesh.Get();
  from.triangle = triangle;
  from.edge = -1;
  from.point = start.m_position;
  QXNavmeshRaycast::VisitedNavmeshes visited;
  visited.SetAllocSize(kVisitedCapacity);
  QXFastNavmeshEdgeLocation result;
  const bool clear = QXNavmeshRaycast::CastWithValidator({from, goal}, visited, validator, result);
  // Filled in for a blocked walk too; ProbeCorridor depends on this to learn where the walk
  // stopped.
  if (reached != nullptr && result.navmesh != nullptr) {
    *reached = QXPathingLocation(result.point, result.navmesh->GetNavmeshInfo(), result.triangle);
  }
  return clear;
}

// Same answer as CheckStraightLine, under one more memory tracking scope.
bool QXPathing::CheckStraightLineScoped(const QXPathingLocation& start, const NiPoint3& goal,
                                        QXPathingLocation* reached, const IQXNavmeshEdgeValidator* validator) {
  MemoryContextTracker scope(kQueryMemoryContext, true, QX_PATHFIND_FILE, __LINE__);
  return CheckStraightLine(start, goal, reached, validator);
}

NiPoint3& QXPathing::FindClearPointAhead(NiPoint3& out, float heading, const QXPathingLocation& start,
                                         const QXPathingLocation& second, float halfWidth) {
  const NiPoint3 direction = HeadingDirection(heading);
  const NiPoint3 p0 = start.m_position;
  NiPoint3 end = ProbeCorridor(start, direction, kProbeLength, halfWidth);
  // Keeps the point off whatever ended the probe: a half width of 20 moves it back 24 units, from
  // 256 to 232 on an open line.
  end = end - direction * (kBackOff * halfWidth);

  const NiPoint3 q = second.m_position;
  const NiPoint3 offset = ProbeSideOffset(end - q, halfWidth);
  // The point is useful only if the second node can reach it over the actor's full width, so the
  // centre and both sides are walked. The first blocked walk ends the test.
  const bool seen = CheckStraightLine(second, end, nullptr, nullptr) &&
                    CheckStraightLine(MovedCopy(second, q - offset), end - offset, nullptr, nullptr) &&
                    CheckStraightLineScoped(MovedCopy(second, q + offset), end + offset, nullptr, nullptr);
  NiPoint3 toSecond = q - p0;
  const float distance = toSecond.Length();
  // When both nodes coincide the vector stays zero, the cosine is 0 and the second node doesn't
  // count as behind.
  if (distance > 0.0f) toSecond = toSecond * (1.0f / distance);
  const float cosine = toSecond.Dot(direction);
  const bool behind = cosine < kBehindCosine || (cosine < 0.0f && distance < kNearBehind);
  // The result is an offset from the start, not a position; zero means that no clear point was
  // found.
  out = seen && !behind ? end - p0 : NiPoint3(0.0f, 0.0f, 0.0f);
  return out;
}

NiPoint3& QXPathing::FindClearPointBehind(NiPoint3& out, float heading, const QXPathingLocation& location,
                                          float halfWidth) {
  // Subtracting the end behind turns the vector forward again. With heading 0 and an open line the
  // end lies 256 units toward -y, and the result is (0, 256, 0).
  out = location.m_position - ProbeCorridor(location, HeadingDirection(heading), -kProbeLength, halfWidth);
  return out;
}

void QXPathing::ShapeStartTangent(const QXPathingRequest& request, QXPathingSolution& solution) {
  // A run that doesn't begin at virtual node 0 starts somewhere other than the request's start, so
  // its heading doesn't apply.
  if (request.m_start.m_heading == FLT_MAX || solution.m_runStart != 0 || solution.m_pathNodes.GetSize() < 2) return;
  QXPathingNode& first = solution.m_pathNodes.GetAt(0);
  const QXPathingNode& next = solution.m_pathNodes.GetAt(1);
  // Nodes 64 units apart or less keep the tangent they have.
  if (PointDistanceSquared(first.m_location.m_position, next.m_location.m_position) <= kShapeDistanceSquared) return;
  FindClearPointAhead(first.m_tangent, request.m_start.m_heading, first.m_location, next.m_location,
                      request.m_actorRadius);
}

void QXPathing::ShapeEndTangent(const QXPathingRequest& request, QXPathingSolution& solution) {
  const uint8_t mode = request.m_goal.m_location.m_ownerByte & QXPathingGoal::kHeadingModeMask;
  const uint32_t count = solution.m_pathNodes.GetSize();
  // The goal heading applies only when the run ends at the last virtual node. The sign is tested
  // before the cast, which would turn -1 into a huge index.
  if (mode == 0 || count < 2 || solution.m_runEnd < 0 ||
      uint32_t(solution.m_runEnd) + 1 != solution.m_virtualNodes.GetSize()) {
    return;
  }
  QXPathingNode& last = solution.m_pathNodes.GetAt(count - 1);
  const QXPathingNode& previous = solution.m_pathNodes.GetAt(count - 2);
  // In the stored heading mode, x of the target holds the heading in radians; in the other modes
  // the target is a point to face.
  float heading = request.m_goal.m_target.x;
  if (mode != QXPathingGoal::kStoredHeading) {
    const NiPoint3 toTarget = request.m_goal.m_target - last.m_location.m_position;
    heading = std::atan2(toTarget.x, toTarget.y);
  }
  // The same distance rule as at the start, measured on the last two nodes.
  if (PointDistanceSquared(last.m_location.m_position, previous.m_location.m_position) <= kShapeDistanceSquared) return;
  FindClearPointBehind(last.m_tangent, heading, last.m_location, request.m_actorRadius);
}
