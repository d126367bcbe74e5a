/*
 * Computes crossings, closest points, distances, angles, tangents and random points for segments,
 * triangles and circles. The XY side tests rest on the sign of a 2D cross product, twice a signed
 * triangle area: positive for a turn to the left, 0 on the line. Out parameters are not treated
 * alike on failure, some being left unset and others written, so the result has to be checked
 * before they are read. The one lasting state is the calling thread's random generator, which
 * SeedRandom resets.
 */
#include "QXPathfinding/QXNavmeshMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "QXCore/QXAssert.h"
#include "QXCore/QXMathConstants.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXPathfinding/QXCircleSegmentIntersection.h"

namespace QXNavmeshMath {

namespace {


// The z of the cross product: (1, 0) and (0, 1) give 1, the other order gives -1.
float Cross2D(float ux, float uy, float vx, float vy) { return ux * vy - uy * vx; }
float Cross2(const NiPoint2& u, const NiPoint2& v) { return u.x * v.y - u.y * v.x; }
NiPoint2 Minus(const NiPoint2& a, const NiPoint2& b) { return {a.x - b.x, a.y - b.y}; }
NiPoint2 XY(const NiPoint3& p) { return {p.x, p.y}; }

// A + (B - A) * t, z included.
NiPoint3 Lerp(const NiPoint3& a, const NiPoint3& b, float t) { return a + (b - a) * t; }

float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

}  // namespace

float Cross2(const NiPoint3& u, const NiPoint3& v) { return u.x * v.y - u.y * v.x; }

// Strict: a point b on the line through o and a is not left of it.
bool IsLeftXY(const NiPoint2& o, const NiPoint2& a, const NiPoint2& b) {
  return Cross2(Minus(a, o), Minus(b, o)) > 0.0f;
}
bool IsLeftXY3(const NiPoint3& o, const NiPoint3& a, const NiPoint3& b) { return Cross2(a - o, b - o) > 0.0f; }

// f and e give the sides of c and d against the line a b, g and h those of a and b against c d.
// The fourth area follows from the other three, which spares a cross product. c or d lying on a b
// still counts as a crossing, while a or b lying on c d makes g * h 0 and does not; collinear
// segments fail in the same way.
bool SegmentsCrossXY(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& d) {
  const float f = Cross2(a - c, b - c);
  const float e = Cross2(a - d, b - d);
  if (f * e > 0.0f) return false;
  const float g = Cross2(c - a, d - a);
  const float h = f + g - e;
  return g * h < 0.0f;
}

bool SegmentCrossPoint(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& d, NiPoint3& out) {
  const float f = Cross2(a - c, b - c);
  const float e = Cross2(a - d, b - d);
  if (f * e > 0.0f) return false;
  const float g = Cross2(c - a, d - a);
  const float h = f + g - e;
  if (!(g * h < 0.0f)) return false;
  // g and h have opposite signs here, so the divisor is not 0. For a (0, 0), b (4, 0), c (2, -1)
  // and d (2, 1), g is 4 and h is -4, which gives 0.5 and the point (2, 0). Its z is taken from a
  // b, not from c d.
  out = Lerp(a, b, g / (g - h));
  return true;
}

// The ends are treated unevenly: a lying on c d or c lying on a b is a hit, b on c d or d on a b
// is none. Where a chain of segments passes through c d at a shared vertex, the vertex is thus
// counted for the segment that starts there and not for the one that ends there.
bool SegmentCrossPointInclusive(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& d,
                                NiPoint3& out) {
  const float l = Cross2(a - d, b - d);
  if (Cross2(a - c, b - c) * l > 0.0f) return false;
  const float f = Cross2(c - b, d - b);
  const float dd = Cross2(c - a, d - a);
  if (f * dd > 0.0f || l == 0.0f || f == 0.0f) return false;
  out = Lerp(a, b, dd / (dd - f));
  return true;
}

bool SegmentCrossPointXY(const NiPoint2& a, const NiPoint2& b, const NiPoint2& c, const NiPoint2& d, NiPoint2& out) {
  const float f = Cross2(Minus(a, c), Minus(b, c));
  const float e = Cross2(Minus(a, d), Minus(b, d));
  // c on the line a b passes, d on it does not.
  if (!(f * e < 0.0f || f == 0.0f)) return false;
  const float l = Cross2(Minus(c, a), Minus(d, a));
  float o = f + l - e;
  // The sum loses digits when large areas nearly cancel. Close to 0 its sign decides the result,
  // so the area is worked out directly there.
  if (std::fabs(o) < 0.1f) o = Cross2(Minus(c, b), Minus(d, b));
  if (l * o > 0.0f) return false;
  // Collinear segments have no single crossing point.
  if (l - o == 0.0f) return false;
  const float t = l / (l - o);
  out = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  return true;
}

// a b is a segment but c d an endless line: where c d is hit is not tested. Parallel lines leave
// out unset, while a crossing beyond a b returns false with out written, below 0 or above 1.
bool SegmentCrossParam(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& d, float& out) {
  const NiPoint3 ab = b - a;
  const NiPoint3 cd = d - c;
  const float h = ab.y * cd.x - ab.x * cd.y;
  if (h == 0.0f) return false;
  const NiPoint3 ca = a - c;
  out = (cd.y * ca.x - cd.x * ca.y) / h;
  return out >= 0.0f && out <= 1.0f;
}

// c d is taken as an endless line, and out is written in all cases.
void ClosestOnSegmentOrCross(const NiPoint2& a, const NiPoint2& b, const NiPoint2& c, const NiPoint2& d,
                             NiPoint2& out) {
  const NiPoint2 cd = Minus(d, c);
  const float sideA = Cross2(cd, Minus(a, c));
  const float sideB = Cross2(cd, Minus(b, c));
  if (sideA == sideB) {
    // Parallel lines never cross: B when A B lies off the line, else A.
    out = sideA != 0.0f ? b : a;
    return;
  }
  const float t = sideA / (sideA - sideB);
  const NiPoint2 cross{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  if (!(sideA * sideB > 0.0f)) {
    out = cross;
    return;
  }
  const NiPoint2 toA = Minus(a, cross);
  const NiPoint2 toB = Minus(b, cross);
  // Both ends lie on one side, so the end nearer to where the lines cross is taken. For a (0, 1),
  // b (0, 3) and c d along the x axis, t is -0.5, cross is (0, 0) and a is chosen.
  out = toA.x * toA.x + toA.y * toA.y < toB.x * toB.x + toB.y * toB.y ? a : b;
}

bool SegmentExitsEdge(const NiPoint3& s, const NiPoint3& e, const NiPoint2& a, const NiPoint2& b, float x,
                      NiPoint3& out, bool& startOnEdge, bool& endOnEdge) {
  // c and g are the areas of start and end against the edge, a1 and b1 those of a and b against
  // the path; g again follows from the other three.
  const float c = Cross2D(a.x - s.x, a.y - s.y, b.x - s.x, b.y - s.y);
  const float a1 = Cross2D(s.x - a.x, s.y - a.y, e.x - a.x, e.y - a.y);
  const float b1 = Cross2D(s.x - b.x, s.y - b.y, e.x - b.x, e.y - b.y);
  const float g = c + a1 - b1;
  // Products of two areas are held against x squared, single areas against x. Such an area is
  // distance times edge length, so x is no plain distance: the same gap weighs more on a long
  // edge.
  const float x2 = x * x;
  // Along the edge line c equals g: the start is the only point to give.
  const auto crossing = [&]() { return c == g ? s : Lerp(s, e, c / (c - g)); };
  if (b1 * a1 < -x2 && g * c < -x2) {
    out = crossing();
    startOnEdge = false;
    endOnEdge = false;
    return true;
  }
  // Catches paths that graze the edge: a and b lie on different sides of the path, or nearly, and
  // the start or the end is within the tolerance of the edge line. When neither is, both flags are
  // false and out stays unset.
  if (b1 * a1 < x2) {
    startOnEdge = std::fabs(c) < x;
    endOnEdge = std::fabs(g) < x;
    if (startOnEdge || endOnEdge) {
      out = crossing();
      return true;
    }
  }
  return false;
}

void ClosestPointOnSegment(const NiPoint3& p, const NiPoint3& a, const NiPoint3& b, NiPoint3& out) {
  float param;
  ClosestPointOnSegmentParam(p, a, b, param, out);
}

// The dot product is compared with the squared length before dividing, so a segment without length
// takes the first branch and nothing is divided by 0. For a (0, 0, 0), b (4, 0, 0) and p (1, 3,
// 0), t is 4 of 16, param 0.25 and out (1, 0, 0).
void ClosestPointOnSegmentParam(const NiPoint3& p, const NiPoint3& a, const NiPoint3& b, float& param,
                                NiPoint3& out) {
  const NiPoint3 ab = b - a;
  const float t = (p - a).Dot(ab);
  const float length2 = ab.SqrLength();
  if (t <= 0.0f) {
    param = 0.0f;
    out = a;
  } else if (t >= length2) {
    param = 1.0f;
    out = b;
  } else {
    param = t / length2;
    out = a + ab * param;
  }
}

// The point is not held to the segment; inside, which may be null, tells whether it falls strictly
// between a and b. Without any length the line is just a.
void ProjectOnLine(const NiPoint3& p, const NiPoint3& a, const NiPoint3& b, NiPoint3& out, bool* inside) {
  const NiPoint3 ab = b - a;
  const float t = (p - a).Dot(ab);
  const float length2 = ab.SqrLength();
  if (inside != nullptr) *inside = !(t <= 0.0f || t >= length2);
  out = length2 > 0.0f ? a + ab * (t / length2) : a;
}

// inside is false where an end is the nearest point, which tells a corner from a foot on the
// segment. Both pointers may be null, and the distance counts z.
float DistanceToSegment(const NiPoint3& p, const NiPoint3& a, const NiPoint3& b, bool* inside, NiPoint3* closest) {
  const NiPoint3 ab = b - a;
  const float t = (p - a).Dot(ab);
  const float length2 = ab.SqrLength();
  NiPoint3 q;
  bool within = false;
  if (t <= 0.0f) {
    q = a;
  } else if (t >= length2) {
    q = b;
  } else {
    q = a + ab * (t / length2);
    within = true;
  }
  if (inside != nullptr) *inside = within;
  if (closest != nullptr) *closest = q;
  return (p - q).Length();
}

float DistanceToLine(const NiPoint3& p, const NiPoint3& a, const NiPoint3& b) {
  NiPoint3 projection;
  ProjectOnLine(p, a, b, projection, nullptr);
  return (p - projection).Length();
}

bool SegmentWithinDistance(const NiPoint3& centre, float radius, const NiPoint3& a, const NiPoint3& b) {
  NiPoint3 closest;
  ClosestPointOnSegment(centre, a, b, closest);
  // Strict: a segment at exactly the radius is not within it.
  return (centre - closest).SqrLength() < radius * radius;
}

// h is half the height, the segment running from c.z - h to c.z + h. With c.z 0 and h 50, a point
// at z 70 has dz 20, and one at z 30 has dz 0, which leaves the XY part.
float SquaredDistanceToVerticalSegment(const NiPoint3& p, const NiPoint3& c, float h) {
  const float dx = p.x - c.x;
  const float dy = p.y - c.y;
  float dz = 0.0f;
  if (p.z > c.z + h) dz = p.z - (c.z + h);
  if (p.z < c.z - h) dz = (c.z - h) - p.z;
  return dx * dx + dy * dy + dz * dz;
}

namespace {

// The line parameters of both closest-point functions; threshold marks parallel lines.
void ClosestLineParams(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& d, float threshold,
                       float& s, float& t) {
  // s runs along a b and t along c d; both come from setting the derivatives of the squared
  // distance to 0. den is 0 for parallel directions and for a line without length.
  const NiPoint3 u = d - c;
  const NiPoint3 v = b - a;
  const NiPoint3 w = a - c;
  const float aa = u.Dot(u);
  const float bb = v.Dot(v);
  const float m = v.Dot(u);
  const float den = aa * bb - m * m;
  if (den < threshold) {
    s = 0.0f;
    // Parallel lines have no single closest pair, so a is kept and its partner on c d is sought.
    // Both quotients give the same t there; the larger divisor is used.
    if (aa < m) {
      t = w.Dot(v) / m;
    } else {
      // A point as the second line lies at its own start.
      t = aa > 0.0f ? u.Dot(w) / aa : 0.0f;
    }
    return;
  }
  t = (bb * u.Dot(w) - m * v.Dot(w)) / den;
  s = (m * u.Dot(w) - aa * v.Dot(w)) / den;
}

}  // namespace

// The points may lie beyond the ends given, which just define the lines.
void ClosestPointsOnLines(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& d,
                          NiPoint3& out1, NiPoint3& out2) {
  float s;
  float t;
  ClosestLineParams(a, b, c, d, 0.0000001f, s, t);
  out1 = a + (b - a) * s;
  out2 = c + (d - c) * t;
}

void ClosestPointsOnSegments(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& d, float& s,
                             NiPoint3& out1, float& t, NiPoint3& out2) {
  ClosestLineParams(a, b, c, d, 0.001f, s, t);
  s = Clamp01(s);
  t = Clamp01(t);
  out1 = a + (b - a) * s;
  out2 = c + (d - c) * t;
}

// A weight is the area p spans with the opposite side, divided by the whole, so the winding
// cancels out and the three sum to 1. For a (0, 0), b (4, 0), c (0, 4) and p (1, 1) the areas 8, 4
// and 4 over 16 give 0.5, 0.25 and 0.25. A triangle without XY area leaves the weights unset.
bool BarycentricXY(const NiPoint2& a, const NiPoint2& b, const NiPoint2& c, const NiPoint2& p, float& wa,
                   float& wb, float& wc) {
  const float det = Cross2(Minus(b, a), Minus(c, a));
  if (det == 0.0f) return false;
  wa = Cross2(Minus(b, p), Minus(c, p)) / det;
  wb = Cross2(Minus(c, p), Minus(a, p)) / det;
  wc = Cross2(Minus(a, p), Minus(b, p)) / det;
  return true;
}

bool BarycentricXY3(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint2& p, float& wa,
                    float& wb, float& wc) {
  return BarycentricXY(XY(a), XY(b), XY(c), p, wa, wb, wc);
}

// out is the surface height at p minus p.z, so a positive value means the triangle is above the
// point. With above 10 and below 50, a surface 5 higher passes and one 60 lower fails. A point on
// an edge counts as inside.
bool HeightAboveTriangle(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& p, float& out,
                         float above, float below) {
  float wa;
  float wb;
  float wc;
  if (!BarycentricXY3(a, b, c, XY(p), wa, wb, wc)) return false;
  // Written so that a weight that is not a number fails too.
  if (!(wa >= 0.0f && wb >= 0.0f && wc >= 0.0f)) return false;
  const float difference = wa * a.z + wb * b.z + wc * c.z - p.z;
  if (!(difference <= above && difference >= -below)) return false;
  out = difference;
  return true;
}

// Solves the plane through q with normal n for z. A plane close to vertical would divide by next
// to nothing and is refused. With n (1, 0, 1) and q at the origin, x 2 gives z -2.
bool PlaneHeightAt(const NiPoint3& p, const NiPoint3& q, const NiPoint3& n, float& out) {
  if (!(std::fabs(n.z) > 0.001f)) return false;
  out = q.z - (n.y * (p.y - q.y) + n.x * (p.x - q.x)) / n.z;
  return true;
}

float TriangleAreaXY(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c) {
  return 0.5f * std::fabs(Cross2(b - a, c - a));
}

// The normal is that of the triangle in space, pointing up when the corners run counterclockwise
// seen from above. The area is that of its XY outline, so a steep triangle has a small one.
void TriangleNormalAndAreaXY(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, NiPoint3& normal,
                             float& area) {
  normal = (b - a).Cross(c - a);
  normal.Unitize();
  area = TriangleAreaXY(a, b, c);
}

float AngleAt(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c) {
  const NiPoint3 u = b - a;
  const NiPoint3 v = c - a;
  const float lengths = u.Length() * v.Length();
  // A zero side has no direction: no angle.
  if (!(lengths > 0.0f)) return 0.0f;
  // Rounding can push the ratio just past 1 or -1, where acos would give NaN.
  const float cosine = std::clamp(u.Dot(v) / lengths, -1.0f, 1.0f);
  return std::acos(cosine) * QXMath::kRadiansToDegrees;
}

// Measures the turn from b to c about a in the chosen direction, not the smaller angle. With b to
// the east and c to the south the angle is 90 and cross negative, so counterclockwise gives 270
// and clockwise 90. A cross of 0 leaves the angle as it is in both directions.
float SignedAngleXY(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, bool counterClockwise) {
  const NiPoint3 flatA{a.x, a.y, 0.0f};
  const float angle = AngleAt(flatA, {b.x, b.y, 0.0f}, {c.x, c.y, 0.0f});
  const float cross = Cross2(b - a, c - a);
  if (counterClockwise ? cross < 0.0f : cross > 0.0f) return 360.0f - angle;
  return angle;
}

float SmallestAngle(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c) {
  const float atA = AngleAt(a, b, c);
  const float atB = AngleAt(b, a, c);
  // The third angle is what remains of 180, so 90 and 60 leave 30. In a flat triangle two angles
  // can use up all of it, which counts as 0.
  if (atA + atB >= 180.0f) return 0.0f;
  const float atC = 180.0f - (atA + atB);
  return std::min(std::min(atA, atB), atC);
}

int RayCircleXY(const NiPoint3& p, const NiPoint3& d, const NiPoint3& c, float r, float& t0, float& t1) {
  t0 = FLT_MAX;
  t1 = FLT_MAX;
  const float ex = p.x - c.x;
  const float ey = p.y - c.y;
  const float qa = d.x * d.x + d.y * d.y;
  const float qb = 2.0f * (d.x * ex + d.y * ey);
  const float qc = ex * ex + ey * ey - r * r;
  const float discriminant = qb * qb - 4.0f * qa * qc;
  // A tangent line and a zero direction both give 0 and count as no hit, so qa is above 0 in the
  // divisions below. For p (-5, 0), d (1, 0) and radius 3 about the origin, the root is 6 and the
  // values 2 and 8. They are not limited to the ray: a circle behind p gives negative ones.
  if (!(discriminant > 0.0f)) return 0;
  const float root = std::sqrt(discriminant);
  t0 = (-qb - root) / (2.0f * qa);
  t1 = (root - qb) / (2.0f * qa);
  return 2;
}

// The ray starts at a + b, and t0 is the smaller root, thus where the line goes in. z follows d,
// and no height limit is tested.
bool RayEntersCylinder(const NiPoint3& a, const NiPoint3& d, const NiPoint3& b, const NiPoint3& c, float r,
                       NiPoint3& out) {
  float t0;
  float t1;
  const NiPoint3 start = a + b;
  if (RayCircleXY(start, d, c, r, t0, t1) != 2) return false;
  out = start + d * t0;
  return true;
}

// The circle is centred at p, and c is the point the tangents start from. With p (0, 0), r 3 and c
// (5, 0), f is 4 and scale 0.12, which gives (1.8, 2.4) and (1.8, -2.4), both 3 away from p. A c
// inside the circle returns false, one on it gives c twice in XY; z is that of p.
bool TangentPointsOnCircle(const NiPoint3& p, float r, const NiPoint3& c, NiPoint3& out1, NiPoint3& out2) {
  const float dx = c.x - p.x;
  const float dy = c.y - p.y;
  const float length2 = dx * dx + dy * dy;
  // A point at the centre has no tangent through it.
  if (r * r > length2 || length2 == 0.0f) return false;
  const float f = std::sqrt(length2 - r * r);
  const float scale = r / length2;
  out1 = {p.x + scale * (r * dx - f * dy), p.y + scale * (f * dx + r * dy), p.z};
  out2 = {p.x + scale * (r * dx + f * dy), p.y + scale * (r * dy - f * dx), p.z};
  return true;
}

// Gives at most two tangents, the outer before the inner; side selects which of the two mirrored
// solutions. Lengths are divided by a radius that is not 0, which leaves the unit normals
// unchanged. Circles with one centre give none.
void CircleCommonTangents(const Circle& first, const Circle& second, bool side, CommonTangents& out) {
  out.count = 0;
  float scale = 1.0f;
  if (second.radius != 0.0f) {
    scale = 1.0f / second.radius;
  } else if (first.radius != 0.0f) {
    scale = 1.0f / first.radius;
  }
  const float r1 = first.radius * scale;
  const float r2 = second.radius * scale;
  const float dx = (second.x - first.x) * scale;
  const float dy = (second.y - first.y) * scale;
  const float n = dx * dx + dy * dy;
  if (n == 0.0f) return;
  const auto add = [&](float k, bool outer) {
    // k is the part of the centre line along the normal and s the part across it, so normal1 has
    // length 1. Each normal points from its centre to the touching point; an inner tangent passes
    // between the circles, hence the opposite normal2. Radii 2 and 1 with centres 5 apart in x
    // give k 3, s 4 and the normals (0.6, 0.8) and (-0.6, -0.8) when side is false.
    const float s = std::sqrt(n - k * k);
    const float mirror = side ? -1.0f : 1.0f;
    CommonTangent& entry = out.entries[out.count++];
    entry.normal1[0] = (dx * k - mirror * dy * s) / n;
    entry.normal1[1] = (dy * k + mirror * dx * s) / n;
    const float second = outer ? 1.0f : -1.0f;
    entry.normal2[0] = entry.normal1[0] * second;
    entry.normal2[1] = entry.normal1[1] * second;
    entry.side = (outer == side) ? 1 : 0;
  };
  // These tests keep the root in add real: no outer tangent when one circle lies within the other,
  // no inner one when they overlap.
  if (n >= (r1 - r2) * (r1 - r2)) add(r1 - r2, true);
  if (n >= (r1 + r2) * (r1 + r2)) add(r1 + r2, false);
}

bool IsUnitXY(const NiPoint2& v) {
  if (std::isnan(v.x) || std::isnan(v.y)) return false;
  return std::fabs(v.x * v.x + v.y * v.y - 1.0f) <= 0.01f;
}

// Takes the segment as an endless line. Points come back in circle units from the centre,
// parameters as fractions of the segment. For radius 2 at the origin and a segment from (-4, 0) to
// (4, 0), x0 is -2 and dx 4, giving the points (-1, 0) and (1, 0) at 0.25 and 0.75.
bool IntersectLineCircleXY(const Circle& circle, const Segment& segment, QXCircleSegmentIntersection& out) {
  out.type = QXCircleSegmentIntersection::kNoContact;
  if (circle.radius < 0.001f) return false;
  // In circle units, so the circle is the unit circle at the origin.
  const float i = 1.0f / circle.radius;
  float x0 = i * (segment.start.x - circle.x);
  float dx = i * (segment.end.x - circle.x) - x0;
  float y0 = i * (segment.start.y - circle.y);
  float dy = i * (segment.end.y - circle.y) - y0;
  // Solve along the longer axis, so the slope stays finite.
  const bool swapped = std::fabs(dy) > std::fabs(dx);
  if (swapped) {
    std::swap(x0, y0);
    std::swap(dx, dy);
  }
  const float u = 1.0f / dx;
  const float v = u * dy;
  const float w = v * v + 1.0f;
  const float b = y0 - x0 * v;
  // A quarter of the discriminant left when y = v * x + b is put into the unit circle. Values
  // within 0.001 of 0 on either side count as touching.
  const float disc = w - b * b;
  // A NaN (no XY length) fails the comparison too.
  if (!(disc >= -0.001f)) return false;
  const float wr = 1.0f / w;
  if (disc < 0.001f) {
    out.type = QXCircleSegmentIntersection::kTouches;
    out.firstPoint = {-v * b * wr, b * wr};
    out.firstParameter = u * (out.firstPoint.x - x0);
    if (!IsUnitXY(out.firstPoint)) QX_REPORT("Bad Circle parameter computed from intersection");
  } else {
    out.type = QXCircleSegmentIntersection::kCrosses;
    const float s = std::sqrt(disc);
    const NiPoint2 plus((s - v * b) * wr, (b + v * s) * wr);
    const NiPoint2 minus((-v * b - s) * wr, (b - v * s) * wr);
    // plus has the larger x, so a segment running towards lower x meets it first. firstParameter
    // is thus the lower one, on which IntersectSegmentCircleXY relies to tell entering from
    // leaving.
    out.firstPoint = dx < 0.0f ? plus : minus;
    out.secondPoint = dx < 0.0f ? minus : plus;
    out.firstParameter = u * (out.firstPoint.x - x0);
    out.secondParameter = u * (out.secondPoint.x - x0);
    if (!IsUnitXY(out.firstPoint)) QX_REPORT("Bad Circle parameter computed from intersection");
    if (!IsUnitXY(out.secondPoint)) QX_REPORT("Bad Circle parameter computed from intersection");
  }
  // Undoes the exchange of axes for the points; a parameter is the same on both axes.
  if (swapped) {
    std::swap(out.firstPoint.x, out.firstPoint.y);
    std::swap(out.secondPoint.x, out.secondPoint.y);
  }
  return true;
}

namespace {

// Slightly wider than 0 to 1, so that a hit pushed past an end by rounding still counts. KindAt
// then reports -0.0005 and 0.0005 alike as kAtEnd.
bool OnSegment(float parameter) { return parameter >= -0.001f && parameter <= 1.001f; }
uint32_t KindAt(float parameter) {
  return parameter >= 0.001f && parameter <= 0.999f ? QXCircleSegmentIntersection::kStrictlyInside
                                                     : QXCircleSegmentIntersection::kAtEnd;
}

}  // namespace

bool IntersectSegmentCircleXY(const Circle& circle, const Segment& segment, QXCircleSegmentIntersection& out) {
  if (!IntersectLineCircleXY(circle, segment, out)) return false;
  if (out.type == QXCircleSegmentIntersection::kTouches) {
    if (OnSegment(out.firstParameter)) {
      out.firstKind = KindAt(out.firstParameter);
      return true;
    }
    out.type = QXCircleSegmentIntersection::kNoContact;
    return false;
  }
  if (out.type != QXCircleSegmentIntersection::kCrosses) {
    QX_REPORT("Bad intersection type");
    return false;
  }
  const bool first = OnSegment(out.firstParameter);
  const bool second = OnSegment(out.secondParameter);
  if (first && second) {
    out.firstKind = KindAt(out.firstParameter);
    out.secondKind = KindAt(out.secondParameter);
    return true;
  }
  if (first) {
    out.type = QXCircleSegmentIntersection::kEnters;
    out.firstKind = KindAt(out.firstParameter);
    return true;
  }
  if (second) {
    out.type = QXCircleSegmentIntersection::kExits;
    // The single hit moves to the first fields, so a caller finds it there for kEnters and kExits
    // alike.
    out.firstPoint = out.secondPoint;
    out.firstParameter = out.secondParameter;
    out.firstKind = KindAt(out.firstParameter);
    return true;
  }
  const float sx = segment.start.x - circle.x;
  const float sy = segment.start.y - circle.y;
  // With no hit on it the segment lies on one side of the circle, so testing its start is enough.
  // kInside comes with a false result: the type has to be read to tell it from kNoContact.
  out.type = circle.radius * circle.radius > sx * sx + sy * sy ? QXCircleSegmentIntersection::kInside
                                                               : QXCircleSegmentIntersection::kNoContact;
  return false;
}

namespace {

// One generator per thread: path searches draw on the tasklet workers, and a
// shared generator would be raced and would disturb other users' sequences.
QXRandomNumberGenerator& NavmeshRandom() {
  thread_local QXRandomNumberGenerator generator;
  return generator;
}

}  // namespace

float GetRandomFloat() {
  // Scaled in double, as a float cannot hold 32 bits. The cast can round a draw near the top to
  // exactly 1.0.
  return static_cast<float>(static_cast<double>(NavmeshRandom().GetRandom(0xFFFFFFFFu)) * (1.0 / 4294967296.0));
}

uint32_t GetRandomUInt32() { return NavmeshRandom().GetRandom(0xFFFFFFFFu); }

// Reaches the calling thread's generator alone; a sequence drawn on another thread is not
// affected.
void SeedRandom(uint32_t seed) { NavmeshRandom().Seed(seed); }

NiPoint3& RandomPointInTriangle(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, NiPoint3& out) {
  float u = GetRandomFloat();
  float v = GetRandomFloat();
  // Folds the far half of the parallelogram back onto the triangle.
  if (u + v >= 1.0f) {
    // 0.8 and 0.6 become 0.2 and 0.4. Folding keeps the points evenly spread and the number of
    // draws at two per point.
    u = 1.0f - u;
    v = 1.0f - v;
  }
  out = a + (b - a) * u + (c - a) * v;
  return out;
}

namespace {

float Axis(const NiPoint3& p, int index) { return index == 0 ? p.x : (index == 1 ? p.y : p.z); }

// The interval of one triangle on the intersection line, from its lone
// vertex v0 (distance d0) along the edges to v1 and v2.
void Interval(const NiPoint3& v0, const NiPoint3& v1, const NiPoint3& v2, float p0, float p1, float p2, float d0,
              float d1, float d2, float& i0, float& i1, NiPoint3& point0, NiPoint3& point1) {
  // d0 and d1 must differ, as they do when v0 is the vertex Intervals picks. Distances 2 and -2
  // put the point halfway along the edge.
  float t = d0 / (d0 - d1);
  i0 = p0 + (p1 - p0) * t;
  point0 = v0 + (v1 - v0) * t;
  t = d0 / (d0 - d2);
  i1 = p0 + (p2 - p0) * t;
  point1 = v0 + (v2 - v0) * t;
}

// False when the triangle lies in the other's plane.
bool Intervals(const NiPoint3 v[3], const float p[3], const float d[3], float d0d1, float d0d2, float& i0,
               float& i1, NiPoint3& point0, NiPoint3& point1) {
  // v[0] and v[1] are on the same side, so v[2] is the lone vertex. The later branches pick v[1]
  // or v[0] likewise, and where distances are 0 they choose a vertex off the plane or one facing
  // two on the same side.
  if (d0d1 > 0.0f) {
    Interval(v[2], v[0], v[1], p[2], p[0], p[1], d[2], d[0], d[1], i0, i1, point0, point1);
  } else if (d0d2 > 0.0f) {
    Interval(v[1], v[0], v[2], p[1], p[0], p[2], d[1], d[0], d[2], i0, i1, point0, point1);
  } else if (d[1] * d[2] > 0.0f || d[0] != 0.0f) {
    Interval(v[0], v[1], v[2], p[0], p[1], p[2], d[0], d[1], d[2], i0, i1, point0, point1);
  } else if (d[1] != 0.0f) {
    Interval(v[1], v[0], v[2], p[1], p[0], p[2], d[1], d[0], d[2], i0, i1, point0, point1);
  } else if (d[2] != 0.0f) {
    Interval(v[2], v[0], v[1], p[2], p[0], p[1], d[2], d[0], d[1], i0, i1, point0, point1);
  } else {
    return false;
  }
  return true;
}

// Signed distances of three points to a plane; tiny ones count as 0.
void PlaneDistances(const NiPoint3& normal, float offset, const NiPoint3 points[3], float out[3]) {
  for (int i = 0; i < 3; ++i) {
    out[i] = normal.Dot(points[i]) + offset;
    // Keeps rounding noise from giving a vertex on the plane a side. The cut-off is a true
    // distance because the caller passes a unit normal.
    if (std::fabs(out[i]) < 0.0001f) out[i] = 0.0f;
  }
}

// Orders an interval; smallest tells whether its ends were swapped.
void Sort2(float& a, float& b, int& smallest) {
  if (a > b) {
    std::swap(a, b);
    smallest = 1;
  } else {
    smallest = 0;
  }
}

}  // namespace

// Returns 1 with the ends of the shared segment in out1 and out2, 0 for no intersection, and -1
// when the products of plane distances are all 0, as for coplanar triangles. The out points are
// written for 1 alone. A triangle without area gives 0.
int TriangleIntersection(const NiPoint3& v0, const NiPoint3& v1, const NiPoint3& v2, const NiPoint3& u0,
                         const NiPoint3& u1, const NiPoint3& u2, NiPoint3& out1, NiPoint3& out2) {
  const NiPoint3 v[3] = {v0, v1, v2};
  const NiPoint3 u[3] = {u0, u1, u2};
  NiPoint3 normal1 = (v1 - v0).Cross(v2 - v0);
  if (normal1.Unitize() == 0.0f) return 0;
  float du[3];
  PlaneDistances(normal1, -normal1.Dot(v0), u, du);
  const float du0du1 = du[0] * du[1];
  const float du0du2 = du[0] * du[2];
  // Both products above 0 put the whole second triangle on one side of the first one's plane.
  if (du0du1 > 0.0f && du0du2 > 0.0f) return 0;
  NiPoint3 normal2 = (u1 - u0).Cross(u2 - u0);
  if (normal2.Unitize() == 0.0f) return 0;
  float dv[3];
  PlaneDistances(normal2, -normal2.Dot(u0), v, dv);
  const float dv0dv1 = dv[0] * dv[1];
  const float dv0dv2 = dv[0] * dv[2];
  if (dv0dv1 > 0.0f && dv0dv2 > 0.0f) return 0;
  if (du0du1 == 0.0f && du0du2 == 0.0f && dv0dv1 == 0.0f && dv0dv2 == 0.0f) return -1;

  const NiPoint3 direction = normal1.Cross(normal2);
  // The line's largest component serves as the coordinate along it: it orders points on the line
  // as their true position would, without projecting them.
  int index = 0;
  float largest = std::fabs(direction.x);
  if (std::fabs(direction.y) > largest) {
    largest = std::fabs(direction.y);
    index = 1;
  }
  if (std::fabs(direction.z) > largest) index = 2;
  const float vp[3] = {Axis(v0, index), Axis(v1, index), Axis(v2, index)};
  const float up[3] = {Axis(u0, index), Axis(u1, index), Axis(u2, index)};

  float first[2];
  float second[2];
  NiPoint3 pointA1;
  NiPoint3 pointA2;
  NiPoint3 pointB1;
  NiPoint3 pointB2;
  if (!Intervals(v, vp, dv, dv0dv1, dv0dv2, first[0], first[1], pointA1, pointA2)) return -1;
  if (!Intervals(u, up, du, du0du1, du0du2, second[0], second[1], pointB1, pointB2)) return 0;
  int smallest1;
  int smallest2;
  // Sorting swaps the coordinates but not the points; smallest1 and smallest2 record which point
  // belongs to the lower end.
  Sort2(first[0], first[1], smallest1);
  Sort2(second[0], second[1], smallest2);
  // Intervals that just touch go on from here.
  if (first[1] < second[0] || second[1] < first[0]) return 0;
  if (first[0] == first[1] && pointA1 == pointA2) return 0;

  // The overlap runs from the higher of the two lower ends to the lower of the two upper ends.
  // With the first interval 0 to 5 and the second 3 to 8, out1 is the second's point at 3 and out2
  // the first's at 5.
  if (second[0] < first[0]) {
    out1 = smallest1 == 0 ? pointA1 : pointA2;
    if (second[1] < first[1]) {
      out2 = smallest2 == 0 ? pointB2 : pointB1;
    } else {
      out2 = smallest1 == 0 ? pointA2 : pointA1;
    }
  } else {
    out1 = smallest2 == 0 ? pointB1 : pointB2;
    if (second[1] > first[1]) {
      out2 = smallest1 == 0 ? pointA2 : pointA1;
    } else {
      out2 = smallest2 == 0 ? pointB2 : pointB1;
    }
  }
  return 1;
}

}  // namespace QXNavmeshMath
