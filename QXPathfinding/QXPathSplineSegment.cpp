/*
 * Evaluates and searches one cubic curve whose coefficients the constructor works out once and the
 * other methods only read. Positions and derivatives come from the same polynomial; unless the
 * chord is nearly vertical, their height is then replaced by a share of the chord's rise. The
 * radius searches differ only in how they measure distance and end in one shared bisection over t,
 * while the closest-point search walks straight chords and lets the caller's function measure
 * them.
 */
#include "QXPathfinding/QXPathSplineSegment.h"

#include <cfloat>
#include <cmath>

#include "QXCore/QXAssert.h"

// The curve is a t^3 + b t^2 + c t + d. At t = 0 it gives p0 with slope t0; at t = 1 the terms add
// up to p1, and the slope 3a + 2b + c to t1.
QXPathSplineSegment::QXPathSplineSegment(const NiPoint3& p0, const NiPoint3& t0, const NiPoint3& p1,
                                         const NiPoint3& t1)
    : m_a(p0 * 2.0f - p1 * 2.0f + t0 + t1),
      m_b(p0 * -3.0f + p1 * 3.0f - t0 * 2.0f - t1),
      m_c(t0),
      m_d(p0),
      m_chord(p1 - p0) {
  const float squared = m_chord.x * m_chord.x + m_chord.y * m_chord.y;
  // The limit applies to the squared XY length, so a chord under about 0.03 units across counts as
  // vertical and the cubic's own z is kept.
  m_weight = squared <= 0.001f ? kNoChordWeight : 1.0f / squared;
}

// Takes v's projection on the chord in XY: for a chord (10, 0, 5) and v = (4, 0, 99), z becomes 40
// * 5 / 100 = 2.
void QXPathSplineSegment::FollowChord(NiPoint3& v) const {
  if (m_weight != kNoChordWeight) v.z = (m_chord.x * v.x + m_chord.y * v.y) * m_chord.z * m_weight;
}

void QXPathSplineSegment::GetPosition(float t, NiPoint3& out) const {
  NiPoint3 q = (m_c + (m_b + m_a * t) * t) * t;
  if (m_weight != kNoChordWeight) q.z = m_weight * (m_chord.x * q.x + m_chord.y * q.y) * m_chord.z;
  out = q + m_d;
}

// The height rule is linear in x and y, so applying it to the derivative gives the true derivative
// of what GetPosition returns.
void QXPathSplineSegment::GetTangent(float t, NiPoint3& out) const {
  out = m_c + (m_a * (3.0f * t) + m_b * 2.0f) * t;
  FollowChord(out);
}

void QXPathSplineSegment::GetTangentAndSecondDerivative(float t, NiPoint3& tangent, NiPoint3& second) const {
  tangent = m_c + (m_a * (3.0f * t) + m_b * 2.0f) * t;
  second = m_a * (6.0f * t) + m_b * 2.0f;
  FollowChord(tangent);
  FollowChord(second);
}

float QXPathSplineSegment::GetApproxLength(float a, float b, uint32_t n) const {
  float length = 0.0f;
  NiPoint3 previous;
  GetPosition(a, previous);
  for (uint32_t i = 1; i <= n; ++i) {
    float t = a + (b - a) * float(i) / float(n);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    NiPoint3 point;
    GetPosition(t, point);
    const NiPoint3 d = point - previous;
    length += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    previous = point;
  }
  return length;
}

bool QXPathSplineSegment::FindParameterAtPointDistance(const NiPoint3& reference, float t0, float radius,
                                                       bool forward, float& outT, NiPoint3& outPoint,
                                                       float tolerance) const {
  const auto measure = [&reference](const NiPoint3& point) {
    const NiPoint3 d = point - reference;
    return d.x * d.x + d.y * d.y + d.z * d.z;
  };
  return FindParameterAtDistance(measure, t0, radius, forward, outT, outPoint, tolerance);
}

bool QXPathSplineSegment::FindParameterAtSegmentDistance(const NiPoint3& top, float bottom, float t0, float radius,
                                                         bool forward, float& outT, NiPoint3& outPoint,
                                                         float tolerance) const {
  const auto measure = [&top, bottom](const NiPoint3& point) {
    const float dx = point.x - top.x, dy = point.y - top.y;
    const float horizontal = dx * dx + dy * dy;
    if (point.z < bottom) return horizontal + (bottom - point.z) * (bottom - point.z);
    if (point.z > top.z) return horizontal + (point.z - top.z) * (point.z - top.z);
    return horizontal;
  };
  return FindParameterAtDistance(measure, t0, radius, forward, outT, outPoint, tolerance);
}

template <class Measure>
bool QXPathSplineSegment::FindParameterAtDistance(Measure squaredDistance, float t0, float radius, bool forward,
                                                  float& outT, NiPoint3& outPoint, float tolerance) const {
  t0 = t0 < 0.0f ? 0.0f : (t0 > 1.0f ? 1.0f : t0);
  // Past this test radius - tolerance is positive; squaring a negative one would make inner a
  // false lower bound.
  if (tolerance >= radius) {
    outT = t0;
    GetPosition(t0, outPoint);
    return true;
  }
  const auto measure = [&](float t) {
    NiPoint3 point;
    GetPosition(t, point);
    return squaredDistance(point);
  };
  const float inner = (radius - tolerance) * (radius - tolerance);
  const float outer = (radius + tolerance) * (radius + tolerance);
  const float chord = std::sqrt(m_chord.x * m_chord.x + m_chord.y * m_chord.y + m_chord.z * m_chord.z);
  float lo = forward ? t0 : 0.0f;
  float hi = forward ? 1.0f : t0;
  // On a straight chord, radius / chord is the step in t, and 1.5 overshoots it. Radius 100 on a
  // chord of 400 from t0 = 0.2 gives 0.575.
  float m = forward ? t0 + 1.5f * radius / chord : t0 - 1.5f * radius / chord;
  m = m < lo ? lo : (m > hi ? hi : m);
  const float r2 = radius * radius;
  const bool crossed = (measure(lo) < r2) != (measure(hi) < r2);
  // How near to t = 0 or 1 the search goes before it gives up: tolerance 10 on a chord of 400
  // gives 0.0025 if the radius is crossed between the bounds, otherwise 0.00025.
  float e = tolerance / chord * (crossed ? 0.1f : 0.01f);
  e = e < 0.0001f ? 0.0001f : (e > 0.1f ? 0.1f : e);
  // Bisection; each pass halves the bounds, so it ends within float precision.
  for (;;) {
    const float d = measure(m);
    // The bisection takes distance to grow as t moves away from t0, so too near means a larger t
    // going forward but a smaller one going backward.
    const bool higher = forward ? d < inner : d > outer;
    const bool lower = forward ? d > outer : d < inner;
    if (higher) {
      if (m >= 1.0f - e) break;
      lo = m;
    } else if (lower) {
      if (m <= e) break;
      hi = m;
    } else {
      outT = m;
      GetPosition(m, outPoint);
      return true;
    }
    const float next = (lo + hi) * 0.5f;
    // The bounds have closed in and the midpoint no longer moves, so m is taken as the answer;
    // without this test the loop might not end.
    if (next == m) {
      outT = m;
      GetPosition(m, outPoint);
      return true;
    }
    m = next;
  }
  outT = forward ? 1.0f : 0.0f;
  outPoint = forward ? m_d + m_chord : m_d;
  return false;
}

bool QXPathSplineSegment::FindParameterAtDistanceFrom(float t, float radius, bool forward, float& outT,
                                                      NiPoint3& outPoint, float tolerance) const {
  NiPoint3 reference;
  GetPosition(t, reference);
  return FindParameterAtPointDistance(reference, t, radius, forward, outT, outPoint, tolerance);
}

void QXPathSplineSegment::FindClosestPointOnPath(ChordDistance measure, const NiPoint3& q, float t0,
                                                 uint32_t subdivisions, float& outT, NiPoint3& outPoint,
                                                 float& outDistance) const {
  if (subdivisions == 0) {
    QX_REPORT("Can't use 0 subdivisions when finding closest point on path");
    subdivisions = 1;
  } else if (subdivisions > 1000) {
    QX_REPORT("Really large subdivision count passed in to FindClosestPointOnPath()");
    subdivisions = 1000;
  }
  const float step = 1.0f / float(subdivisions);
  // The first chord runs from t0 to the next multiple of step and can be shorter: 4 subdivisions
  // from t0 = 0.3 give 0.3 to 0.5, 0.5 to 0.75 and 0.75 to 1.
  const uint32_t first = uint32_t(t0 / step);
  float best = FLT_MAX;
  float bestT = -1.0f;
  NiPoint3 bestPoint = m_d;
  NiPoint3 a;
  GetPosition(t0, a);
  float previous = t0;
  float t = float(first + 1) * step;
  float width = t - t0;
  for (uint32_t k = first; k < subdivisions; ++k) {
    NiPoint3 b;
    GetPosition(t, b);
    NiPoint3 x;
    float u = 0.0f;
    float d = 0.0f;
    if (measure(q, a, b, x, u, d) && d < best) {
      best = d;
      bestPoint = x;
      bestT = previous + u * width;
    }
    a = b;
    previous = t;
    width = step;
    t = t + step;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  }
  // If measure gave no distance, outT is -1, outPoint the segment's start and outDistance FLT_MAX,
  // so callers must test for that.
  outT = bestT;
  outPoint = bestPoint;
  outDistance = best;
}
