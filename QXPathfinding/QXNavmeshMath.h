#pragma once
// QXNavmeshMath: the small geometric functions that navmesh work shares, on
// points of three floats (z up). Most reason in the XY plane and test heights
// apart. Stateless; single precision; any thread.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"

struct QXCircleSegmentIntersection;
class QXRandomNumberGenerator;

namespace QXNavmeshMath {

// cross2(u, v) = u.x v.y - u.y v.x of the XY parts.
float Cross2(const NiPoint3& u, const NiPoint3& v);

// True when B lies to the left of the ray from O through A (cross2(A - O, B - O) > 0).
bool IsLeftXY(const NiPoint2& o, const NiPoint2& a, const NiPoint2& b);
bool IsLeftXY3(const NiPoint3& o, const NiPoint3& a, const NiPoint3& b);

// Whether segment A B crosses segment C D in XY: C and D may touch the line
// A B, while A and B must lie strictly on opposite sides of C D.
bool SegmentsCrossXY(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& d);
// The same test, giving the crossing point on A B (z interpolated).
bool SegmentCrossPoint(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& d, NiPoint3& out);
// Crossing point with ends on the other segment counted, but not collinear ones.
bool SegmentCrossPointInclusive(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& d,
                                NiPoint3& out);
bool SegmentCrossPointXY(const NiPoint2& a, const NiPoint2& b, const NiPoint2& c, const NiPoint2& d, NiPoint2& out);
// The parameter along A B where the line through C D crosses it. False for
// parallel lines (out untouched) and for a parameter outside [0, 1] (out written).
bool SegmentCrossParam(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& d, float& out);
// Where the line A B crosses the line C D when A and B are not strictly on one
// side of C D, else the nearer of A and B to that point (B on a tie).
void ClosestOnSegmentOrCross(const NiPoint2& a, const NiPoint2& b, const NiPoint2& c, const NiPoint2& d,
                             NiPoint2& out);
// The walk's exit test of segment S E across edge A B with tolerance x (units).
bool SegmentExitsEdge(const NiPoint3& s, const NiPoint3& e, const NiPoint2& a, const NiPoint2& b, float x,
                      NiPoint3& out, bool& startOnEdge, bool& endOnEdge);

// Closest points and distances (3D).
void ClosestPointOnSegment(const NiPoint3& p, const NiPoint3& a, const NiPoint3& b, NiPoint3& out);
void ClosestPointOnSegmentParam(const NiPoint3& p, const NiPoint3& a, const NiPoint3& b, float& param,
                                NiPoint3& out);
// The unclamped projection; inside (when given) is cleared at or past an end.
void ProjectOnLine(const NiPoint3& p, const NiPoint3& a, const NiPoint3& b, NiPoint3& out, bool* inside);
float DistanceToSegment(const NiPoint3& p, const NiPoint3& a, const NiPoint3& b, bool* inside, NiPoint3* closest);
float DistanceToLine(const NiPoint3& p, const NiPoint3& a, const NiPoint3& b);
bool SegmentWithinDistance(const NiPoint3& centre, float radius, const NiPoint3& a, const NiPoint3& b);
// Squared distance from P to the vertical segment C.z - h .. C.z + h at C's XY.
float SquaredDistanceToVerticalSegment(const NiPoint3& p, const NiPoint3& c, float h);
void ClosestPointsOnLines(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& d,
                          NiPoint3& out1, NiPoint3& out2);
void ClosestPointsOnSegments(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& d, float& s,
                             NiPoint3& out1, float& t, NiPoint3& out2);

// Triangles.
bool BarycentricXY(const NiPoint2& a, const NiPoint2& b, const NiPoint2& c, const NiPoint2& p, float& wa,
                   float& wb, float& wc);
bool BarycentricXY3(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint2& p, float& wa,
                    float& wb, float& wc);
// The triangle's height above P (surface z - P.z) when P lies over it (edges
// inside) and the height is within [-below, above].
bool HeightAboveTriangle(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& p, float& out,
                         float above, float below);
// Height at P's XY of the plane through Q with normal N; false when |N.z| <= 0.001.
bool PlaneHeightAt(const NiPoint3& p, const NiPoint3& q, const NiPoint3& n, float& out);
float TriangleAreaXY(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c);
void TriangleNormalAndAreaXY(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, NiPoint3& normal,
                             float& area);
// Angles in degrees.
float AngleAt(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c);
float SignedAngleXY(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, bool counterClockwise);
float SmallestAngle(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c);

// Circles and rays (XY).
struct Circle {
  float x = 0.0f, y = 0.0f, z = 0.0f, radius = 0.0f;
};
struct CommonTangent {
  int32_t side = 0;
  float normal1[2] = {0.0f, 0.0f};
  float normal2[2] = {0.0f, 0.0f};
};
struct CommonTangents {
  int32_t count = 0;
  CommonTangent entries[2];
};
// 2 with both ray parameters when the ray P + t D meets the circle, else 0
// (both outs 3.4028235e38).
int RayCircleXY(const NiPoint3& p, const NiPoint3& d, const NiPoint3& c, float r, float& t0, float& t1);
bool RayEntersCylinder(const NiPoint3& a, const NiPoint3& d, const NiPoint3& b, const NiPoint3& c, float r,
                       NiPoint3& out);
bool TangentPointsOnCircle(const NiPoint3& p, float r, const NiPoint3& c, NiPoint3& out1, NiPoint3& out2);
void CircleCommonTangents(const Circle& first, const Circle& second, bool side, CommonTangents& out);
bool IsUnitXY(const NiPoint2& v);

// A segment from start to end; the crossings read only x and y.
struct Segment {
  NiPoint3 start;
  NiPoint3 end;
};
// The segment's infinite line against the circle: true for a touch (type 3)
// or two crossings (type 4). A radius below 0.001 or a segment without XY
// length never makes contact.
bool IntersectLineCircleXY(const Circle& circle, const Segment& segment, QXCircleSegmentIntersection& out);
// The segment itself: true for types 1 to 4; type 5 (inside) and 0 answer false.
bool IntersectSegmentCircleXY(const Circle& circle, const Segment& segment, QXCircleSegmentIntersection& out);

// A uniformly distributed point on the triangle A B C, drawn from the
// calling thread's own navmesh generator.
NiPoint3& RandomPointInTriangle(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, NiPoint3& out);
// A uniform value in [0, 1) from that generator: its next number x 2^-32.
float GetRandomFloat();
// The generator's next 32-bit number.
uint32_t GetRandomUInt32();
// Reseeds the calling thread's generator (tests make their draws repeatable with it).
void SeedRandom(uint32_t seed);

// 1 when the triangles cross (the outs hold the intersection segment), 0 when
// they do not, -1 when they are coplanar.
int TriangleIntersection(const NiPoint3& v0, const NiPoint3& v1, const NiPoint3& v2, const NiPoint3& u0,
                         const NiPoint3& u1, const NiPoint3& u2, NiPoint3& out1, NiPoint3& out2);

}  // namespace QXNavmeshMath
