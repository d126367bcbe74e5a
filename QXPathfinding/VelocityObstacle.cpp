/*
 * Tests a moving point against polygons, chains and circles, and reports when it enters and leaves
 * them. IntersectVelocity does the work for polygons and chains: it collects edge crossings
 * through IntersectSegment, then reads their number and side flags to tell inside from outside.
 * Where there is no crossing to go by, it falls back on ContainsPoint or IsOnFreeSide. The circle
 * test stands apart and works on relative velocity. For both, a result of true means nothing is in
 * the way.
 */
#include "QXPathfinding/VelocityObstacle.h"

#include <cmath>
#include <cstring>

#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXNavmeshMath.h"

namespace {

const char kObstacleSource[] = "QXPathfinding\\VelocityObstacle";
// Below this length a velocity stands still.
constexpr float kStandingSpeed = 0.1f;

float CrossXY(const NiPoint3& u, const NiPoint3& v) { return u.x * v.y - u.y * v.x; }

void ReportSigns() { ReportAssertionFailure(kObstacleSource, __LINE__, "Closed polygon - incorrect intersection signs"); }

}  // namespace

// Treats p -> q as an endless line, so t may exceed 1. With p (0, 0), q (1, 0) and an edge from
// (2, 1) to (2, -1), g0 is 1, g1 is -1, s is -4 and den is -2, which gives t = 2. No edge joins
// the last vertex to the first, so a closed polygon has to repeat its first vertex at the end.
uint32_t VelocityObstacle::IntersectSegment(const NiPoint3& p, const NiPoint3& q, bool forwardOnly,
                                            Crossings& out) const {
  const uint32_t count = m_vertices.GetSize();
  const NiPoint3* v = m_vertices.GetData();
  uint32_t crossings = 0;
  for (uint32_t i = 0; i + 1 < count; ++i) {
    const float g0 = CrossXY(p - v[i], q - v[i]);
    const float g1 = CrossXY(p - v[i + 1], q - v[i + 1]);
    // Equal signs put both ends of the edge on one side of the line, so it cannot cross.
    if (g0 * g1 > 0.0f) continue;
    const float s = CrossXY(v[i] - p, v[i + 1] - p);
    const float den = g1 - g0;
    // A tiny den means an edge nearly parallel to the line, or a very short one; dividing by it
    // would give a useless t.
    if (!(std::fabs(den) > 0.001f)) continue;
    const float t = s / den;
    if (forwardOnly && t < 0.0f) continue;
    ++crossings;
    if (t < out.tMin) {
      out.tMin = t;
      // s is positive when p lies left of the directed edge, which is the free side.
      out.minSide = s >= 0.0f;
      out.minEdge = i;
    }
    if (t > out.tMax) {
      out.tMax = t;
      out.maxSide = s >= 0.0f;
      out.maxEdge = i;
    }
  }
  return crossings;
}

bool VelocityObstacle::ContainsPoint(const NiPoint3& point) const {
  if (m_type != kClosedPolygon || m_vertices.GetSize() < 3) return false;
  // Any direction serves for a parity count; this one extends the line from A to B by its own
  // length beyond B. An odd number of crossings ahead means the point is inside.
  const NiPoint3 through = m_referenceB + (m_referenceB - m_referenceA);
  Crossings crossings;
  return (IntersectSegment(point, through, true, crossings) & 1u) != 0;
}

bool VelocityObstacle::IsOnFreeSide(const NiPoint3& point) const {
  const uint32_t count = m_vertices.GetSize();
  if (count < 2) return true;  // a chain without a segment blocks nothing
  const NiPoint3* v = m_vertices.GetData();
  uint32_t nearest = 0;
  float best = FLT_MAX;
  for (uint32_t i = 0; i + 1 < count; ++i) {
    const float distance = QXNavmeshMath::DistanceToSegment(point, v[i], v[i + 1], nullptr, nullptr);
    // The strict comparison keeps the earlier segment when two are equally near.
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  return CrossXY(v[nearest + 1] - v[nearest], point - v[nearest]) > 0.0f;
}

bool VelocityObstacle::IntersectVelocity(const NiPoint3& position, const NiPoint3& velocity, float& entry,
                                         float& exit) const {
  entry = FLT_MAX;
  exit = FLT_MAX;
  if (m_type != kClosedPolygon && m_type != kOpenChain) {
    ReportAssertionFailure(kObstacleSource, __LINE__, "Invalid or unhandled polygon type for intersection test");
    return true;
  }
  if (m_vertices.GetSize() < (m_type == kClosedPolygon ? 3u : 2u)) return true;
  const bool standing = velocity.x * velocity.x + velocity.y * velocity.y < kStandingSpeed * kStandingSpeed;
  Crossings crossings;
  // A standing point has no direction to cast along, so it skips the crossings and is judged by
  // where it stands.
  const uint32_t count = standing ? 0 : IntersectSegment(position, position + velocity, true, crossings);
  if (!standing) {
    entry = crossings.tMin;
    exit = crossings.tMax;
  }
  if (count == 0) {
    if (!standing && m_type == kClosedPolygon) return true;
    const bool free = m_type == kClosedPolygon ? !ContainsPoint(position) : IsOnFreeSide(position);
    if (free) return true;
    entry = 0.0f;
    exit = FLT_MAX;
    return false;
  }
  if (m_type == kOpenChain) {
    // A true side flag means the move began on the free side and is blocked from the crossing
    // onwards. Otherwise it began on the blocked side and gets out at the crossing.
    if (crossings.minSide) {
      entry = crossings.tMin;
      exit = FLT_MAX;
    } else {
      exit = crossings.tMin;
      entry = 0.0f;
    }
    return false;
  }
  if ((count & 1u) != 0) {
    // Inside: the first crossing leaves the polygon.
    if (crossings.minSide || crossings.maxSide) ReportSigns();
    exit = crossings.tMin;
    entry = 0.0f;
    return false;
  }
  // An even count means starting outside: the nearest edge is met from its free side and the
  // farthest from its blocked side. A mismatch is reported, but the times stand.
  if (!crossings.minSide || crossings.maxSide) ReportSigns();
  return false;
}

bool VelocityObstacle::CircleCollisionTime(const MovementMovingCircle& circle, const NiPoint3& position,
                                           const NiPoint3& velocity, float& entry, float& exit) {
  entry = FLT_MAX;
  exit = FLT_MAX;
  if (velocity.SqrLength() > kStandingSpeed * kStandingSpeed) {
    float t1 = FLT_MAX;
    float t2 = FLT_MAX;
    // Subtracting the circle's velocity lets the circle be treated as fixed while the point moves.
    if (QXNavmeshMath::RayCircleXY(position, velocity - circle.velocity, circle.centre, circle.radius, t1, t2) == 0) {
      return true;
    }
    if (t2 < 0.0f) return true;
    // Starting inside gives a negative t1, so times of -1 and 3 become entry 0 and exit 3.
    entry = t1 < 0.0f ? 0.0f : (t1 > t2 ? t2 : t1);
    exit = t2;
    return false;
  }
  const float dx = position.x - circle.centre.x;
  const float dy = position.y - circle.centre.y;
  if (std::sqrt(dx * dx + dy * dy) <= circle.radius) entry = 0.0f;
  return false;
}

bool VelocityObstacle::MakeMovingCircle(float radiusA, const NiPoint3& position, float radiusB,
                                        const NiPoint3& velocity, MovementMovingCircle& out) {
  out.centre = position;
  // Adding both radii lets the other body be tested as a point: radii 30 and 40 touch at a
  // distance of 70.
  out.radius = radiusA + radiusB;
  out.velocity = velocity;
  return true;
}

void VelocityObstacle::HalfAngleDirection(float& x, float& y) {
  // Adding (1, 0) to a unit vector gives a vector halfway between the two. For (0, 1) the sum is
  // (1, 1), which normalises to about (0.707, 0.707): 45 degrees for 90.
  const float a = x + 1.0f;
  const float b = y;
  const float lengthSquared = a * a + b * b;
  // The fast inverse square root with one Newton step.
  uint32_t bits;
  std::memcpy(&bits, &lengthSquared, 4);
  bits = 0x5F3759DFu - (bits >> 1);
  float k;
  std::memcpy(&k, &bits, 4);
  k = k * (1.5f - 0.5f * lengthSquared * k * k);
  if (k >= 0.0001f) {
    x = a * k;
    y = b * k;
  } else {
    x = 0.0f;
    y = 1.0f;
  }
}
