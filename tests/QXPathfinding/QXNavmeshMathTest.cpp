/*
 * Checks the QXNavmeshMath helpers for segment crossings, closest points, triangle heights,
 * angles, circles and triangle intersections. Inputs are mostly small whole numbers, so many
 * results are compared exactly, and a tolerance is used where rounding enters. Results come back
 * through reference parameters, and some tests reuse these across calls, so the order of calls
 * matters where a refused call has to leave the earlier value alone. The tests share only kNaN and
 * the CrossCase row type.
 */
#include "QXPathfinding/QXNavmeshMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

using namespace QXNavmeshMath;

// Ordered comparisons with NaN are false, so the cases that use it show that such input ends in a
// refusal and not in a hit.
const float kNaN = std::nanf("");

// One row of the crossing table; point is compared only when crosses is true. Its height follows A
// B: halfway from z = 0 to z = 2 gives 1, although C D lies at 0.
struct CrossCase {
  const char* name;
  NiPoint3 a, b, c, d;
  bool crosses;
  NiPoint3 point;
};

// C lying on A B counts as a crossing, while parallel and overlapping collinear segments do not
// cross. SegmentsCrossXY and SegmentCrossPoint must agree on each row.
TEST(QXNavmeshMath, SegmentCrossingsFollowTheirSideRules) {
  const CrossCase cases[] = {
      {"plain cross", {0, 0, 0}, {2, 0, 2}, {1, -1, 0}, {1, 1, 0}, true, {1, 0, 1}},
      {"apart", {0, 0, 0}, {2, 0, 0}, {3, -1, 0}, {3, 1, 0}, false, {}},
      {"C on A B", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}, true, {1, 0, 0}},
      {"parallel", {0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, false, {}},
      {"collinear", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, false, {}},
      {"NaN end", {0, 0, 0}, {kNaN, 0, 0}, {1, -1, 0}, {1, 1, 0}, false, {}},
  };
  for (const CrossCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SegmentsCrossXY(c.a, c.b, c.c, c.d), c.crosses);
    NiPoint3 out{7, 7, 7};
    EXPECT_EQ(SegmentCrossPoint(c.a, c.b, c.c, c.d, out), c.crosses);
    if (c.crosses) {
      EXPECT_EQ(out, c.point);
    }
  }
  // The inclusive form takes A on C D, but not D on A B.
  NiPoint3 out;
  EXPECT_TRUE(SegmentCrossPointInclusive({0, 0, 0}, {0, 2, 0}, {-1, 0, 0}, {1, 0, 0}, out));
  EXPECT_EQ(out, NiPoint3(0, 0, 0));
  EXPECT_FALSE(SegmentCrossPointInclusive({0, 0, 0}, {2, 0, 0}, {1, 0.5f, 0}, {1, 0, 0}, out));
  NiPoint2 xy;
  EXPECT_TRUE(SegmentCrossPointXY({0, 0}, {2, 0}, {1, -1}, {1, 1}, xy));
  EXPECT_EQ(xy, NiPoint2(1, 0));
  EXPECT_FALSE(SegmentCrossPointXY({0, 0}, {2, 0}, {1, 0}, {3, 0}, xy));
}

// The parameter runs along the first segment. A crossing beyond its end still writes 3 and returns
// false, but parallel segments leave the earlier 5 untouched. A crossing at x = 1 on a segment of
// length 4 gives 0.25.
TEST(QXNavmeshMath, SegmentCrossParamWritesOutsideValuesButNotParallelOnes) {
  float out = 5.0f;
  EXPECT_FALSE(SegmentCrossParam({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, out));
  EXPECT_EQ(out, 5.0f);
  EXPECT_FALSE(SegmentCrossParam({0, 0, 0}, {1, 0, 0}, {3, -1, 0}, {3, 1, 0}, out));
  EXPECT_FLOAT_EQ(out, 3.0f);
  EXPECT_TRUE(SegmentCrossParam({0, 0, 0}, {4, 0, 0}, {1, -1, 0}, {1, 1, 0}, out));
  EXPECT_FLOAT_EQ(out, 0.25f);
  NiPoint2 closest;
  // Without a crossing the end nearer to the other segment is given, here y = 1 and not y = 3. The
  // next call crosses and gives the crossing, and the parallel one gives the second end.
  ClosestOnSegmentOrCross({0, 1}, {0, 3}, {-1, 0}, {1, 0}, closest);
  EXPECT_EQ(closest, NiPoint2(0, 1));
  ClosestOnSegmentOrCross({0, -1}, {0, 3}, {-1, 0}, {1, 0}, closest);
  EXPECT_EQ(closest, NiPoint2(0, 0));
  ClosestOnSegmentOrCross({0, 1}, {2, 1}, {-1, 0}, {1, 0}, closest);
  EXPECT_EQ(closest, NiPoint2(2, 1));
}

TEST(QXNavmeshMath, SegmentExitsEdgeFlagsEndsOnTheEdgeLine) {
  NiPoint3 out;
  // Both flags begin as true, so the first call has to clear them itself.
  bool start = true;
  bool end = true;
  EXPECT_TRUE(SegmentExitsEdge({0, -5, 0}, {0, 5, 0}, {-5, 0}, {5, 0}, 1.0f, out, start, end));
  EXPECT_FALSE(start);
  EXPECT_FALSE(end);
  EXPECT_EQ(out, NiPoint3(0, 0, 0));
  EXPECT_TRUE(SegmentExitsEdge({0, -5, 0}, {0, 0, 0}, {-5, 0}, {5, 0}, 1.0f, out, start, end));
  EXPECT_FALSE(start);
  EXPECT_TRUE(end);
  EXPECT_EQ(out, NiPoint3(0, 0, 0));
  EXPECT_FALSE(SegmentExitsEdge({0, -5, 0}, {0, -3, 0}, {-5, 0}, {5, 0}, 1.0f, out, start, end));
  // Along the edge line itself: the start is given, not a division by zero.
  EXPECT_TRUE(SegmentExitsEdge({-1, 0, 0}, {1, 0, 0}, {-5, 0}, {5, 0}, 1.0f, out, start, end));
  EXPECT_EQ(out, NiPoint3(-1, 0, 0));
}

TEST(QXNavmeshMath, ClosestPointsAndDistancesClampAtTheEnds) {
  NiPoint3 out;
  float param;
  bool inside = true;
  const NiPoint3 a{0, 0, 0};
  const NiPoint3 b{10, 0, 0};
  ClosestPointOnSegmentParam({-3, 2, 0}, a, b, param, out);
  EXPECT_EQ(out, a);
  EXPECT_EQ(param, 0.0f);
  ClosestPointOnSegmentParam({4, 2, 0}, a, b, param, out);
  EXPECT_EQ(out, NiPoint3(4, 0, 0));
  EXPECT_FLOAT_EQ(param, 0.4f);
  // ProjectOnLine does not clamp: it gives x = 14, past b, and only reports that it is outside.
  // DistanceToSegment clamps to b, so from (13, 4) the offsets 3 and 4 give 5.
  ProjectOnLine({14, 2, 0}, a, b, out, &inside);
  EXPECT_FALSE(inside);
  EXPECT_EQ(out, NiPoint3(14, 0, 0));
  EXPECT_FLOAT_EQ(DistanceToSegment({13, 4, 0}, a, b, &inside, &out), 5.0f);
  EXPECT_FALSE(inside);
  EXPECT_EQ(out, b);
  EXPECT_FLOAT_EQ(DistanceToSegment({5, 3, 0}, a, b, &inside, nullptr), 3.0f);
  EXPECT_TRUE(inside);
  EXPECT_FLOAT_EQ(DistanceToLine({20, 3, 0}, a, b), 3.0f);
  EXPECT_TRUE(SegmentWithinDistance({5, 2, 0}, 2.5f, a, b));
  // The limit is exclusive: a point exactly 2 away is not within 2.
  EXPECT_FALSE(SegmentWithinDistance({5, 2, 0}, 2.0f, a, b));
  // The upright segment runs from z = 0 to 2. At z = 1 only the flat offset counts, 9 + 16 = 25; z
  // = 5 is 3 above the top, which adds 9 and gives 34.
  EXPECT_FLOAT_EQ(SquaredDistanceToVerticalSegment({3, 4, 1}, {0, 0, 0}, 2.0f), 25.0f);
  EXPECT_FLOAT_EQ(SquaredDistanceToVerticalSegment({3, 4, 5}, {0, 0, 0}, 2.0f), 34.0f);
  NiPoint3 first;
  NiPoint3 second;
  ClosestPointsOnLines(a, b, {5, -1, 3}, {5, 1, 3}, first, second);
  EXPECT_EQ(first, NiPoint3(5, 0, 0));
  EXPECT_EQ(second, NiPoint3(5, 0, 3));
  float s;
  float t;
  // The lines would meet at x = 15, past b, so s is clamped to 1 and the first point is b.
  ClosestPointsOnSegments(a, b, {15, -1, 3}, {15, 1, 3}, s, first, t, second);
  EXPECT_EQ(s, 1.0f);
  EXPECT_EQ(first, b);
  // Parallel segments: s is 0.
  ClosestPointsOnSegments(a, b, {0, 1, 0}, {10, 1, 0}, s, first, t, second);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(first, a);
}

// The height is the triangle's z less the point's, so a triangle at 10 over a point at 4 gives 6.
// Points on an edge count as inside. In the row that is too far above, the difference of 100
// exceeds the limit of 50.
TEST(QXNavmeshMath, TriangleHeightsCountTheEdgesAndRefuseDegenerateOnes) {
  struct Case {
    const char* name;
    NiPoint3 a, b, c, p;
    bool over;
    float height;
  };
  const Case cases[] = {
      {"inside", {0, 0, 10}, {10, 0, 10}, {0, 10, 10}, {2, 2, 4}, true, 6.0f},
      {"on an edge", {0, 0, 10}, {10, 0, 10}, {0, 10, 10}, {5, 0, 10}, true, 0.0f},
      {"outside", {0, 0, 10}, {10, 0, 10}, {0, 10, 10}, {8, 8, 10}, false, 0.0f},
      {"too far above", {0, 0, 100}, {10, 0, 100}, {0, 10, 100}, {2, 2, 0}, false, 0.0f},
      {"collinear", {0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {5, 0, 0}, false, 0.0f},
      {"NaN point", {0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {kNaN, 2, 0}, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float height = -1.0f;
    EXPECT_EQ(HeightAboveTriangle(c.a, c.b, c.c, c.p, height, 50.0f, 50.0f), c.over);
    if (c.over) {
      EXPECT_FLOAT_EQ(height, c.height);
    }
  }
  float height;
  // A normal without a z part belongs to an upright plane, which has no single height at a point,
  // so the call is refused.
  EXPECT_FALSE(PlaneHeightAt({1, 1, 0}, {0, 0, 5}, {1, 0, 0}, height));
  EXPECT_TRUE(PlaneHeightAt({1, 1, 0}, {0, 0, 5}, {0, 0, 1}, height));
  EXPECT_EQ(height, 5.0f);
  // Only x and y count: 4 * 3 / 2 = 6, whatever the heights 7 and 1.
  EXPECT_FLOAT_EQ(TriangleAreaXY({0, 0, 0}, {4, 0, 7}, {0, 3, 1}), 6.0f);
  NiPoint3 normal;
  float area;
  // Collinear points give a zero normal and a zero area, where dividing by the length would give
  // NaN.
  TriangleNormalAndAreaXY({0, 0, 0}, {5, 0, 0}, {10, 0, 0}, normal, area);
  EXPECT_EQ(normal, NiPoint3(0, 0, 0));
  EXPECT_EQ(area, 0.0f);
}

TEST(QXNavmeshMath, AnglesAreInDegreesAndCollinearPointsHaveNoSmallestAngle) {
  EXPECT_FLOAT_EQ(AngleAt({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 90.0f);
  // True measures counterclockwise from the second point to the third and false clockwise, so the
  // same corner gives 270 and 90. The results stay positive.
  EXPECT_FLOAT_EQ(SignedAngleXY({0, 0, 0}, {1, 0, 0}, {0, -1, 0}, true), 270.0f);
  EXPECT_FLOAT_EQ(SignedAngleXY({0, 0, 0}, {1, 0, 0}, {0, -1, 0}, false), 90.0f);
  EXPECT_FLOAT_EQ(SignedAngleXY({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, false), 270.0f);
  EXPECT_EQ(SmallestAngle({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), 0.0f);
  EXPECT_NEAR(SmallestAngle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 45.0f, 0.001f);
  // A side of length zero has no direction, and the answer is 0.
  EXPECT_EQ(AngleAt({0, 0, 0}, {0, 0, 0}, {0, 1, 0}), 0.0f);
}

TEST(QXNavmeshMath, RaysAndTangentsMeetCirclesAsTheyShould) {
  float t0;
  float t1;
  EXPECT_EQ(RayCircleXY({-5, 0, 0}, {1, 0, 0}, {0, 0, 0}, 2.0f, t0, t1), 2);
  EXPECT_FLOAT_EQ(t0, 3.0f);
  EXPECT_FLOAT_EQ(t1, 7.0f);
  // The ray along y = 2 only touches the circle of radius 2. That counts as no hit, and both
  // distances are set to FLT_MAX.
  EXPECT_EQ(RayCircleXY({-5, 2, 0}, {1, 0, 0}, {0, 0, 0}, 2.0f, t0, t1), 0);
  EXPECT_EQ(t0, FLT_MAX);
  EXPECT_EQ(t1, FLT_MAX);
  NiPoint3 out;
  // The circle is entered after 3 steps along x, and z rises by 1 with each: 1 + 3 = 4.
  EXPECT_TRUE(RayEntersCylinder({-5, 0, 1}, {1, 0, 1}, {0, 0, 0}, {0, 0, 0}, 2.0f, out));
  EXPECT_EQ(out, NiPoint3(-2, 0, 4));
  NiPoint3 first;
  NiPoint3 second;
  // A point on the circle has a single tangent point, so both results are equal, and they take the
  // centre's z of 3. A point inside, or a radius of 0, is refused.
  EXPECT_TRUE(TangentPointsOnCircle({0, 0, 3}, 2.0f, {2, 0, 0}, first, second));
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, NiPoint3(2, 0, 3));
  EXPECT_FALSE(TangentPointsOnCircle({0, 0, 0}, 2.0f, {1, 0, 0}, first, second));
  EXPECT_FALSE(TangentPointsOnCircle({0, 0, 0}, 0.0f, {0, 0, 0}, first, second));
  CommonTangents tangents;
  CircleCommonTangents({0, 0, 0, 1}, {4, 0, 0, 1}, true, tangents);
  ASSERT_EQ(tangents.count, 2);
  EXPECT_EQ(tangents.entries[0].side, 1);
  EXPECT_FLOAT_EQ(std::hypot(tangents.entries[0].normal1[0], tangents.entries[0].normal1[1]), 1.0f);
  EXPECT_EQ(tangents.entries[1].normal2[0], -tangents.entries[1].normal1[0]);
  CircleCommonTangents({0, 0, 0, 1}, {0, 0, 0, 1}, true, tangents);
  EXPECT_EQ(tangents.count, 0);
  // The circle of radius 1 lies wholly inside the one of radius 3, since 1 + 1 is less than 3, so
  // they have no common tangent.
  CircleCommonTangents({0, 0, 0, 3}, {1, 0, 0, 1}, false, tangents);
  EXPECT_EQ(tangents.count, 0);
  EXPECT_TRUE(IsUnitXY({0.6f, 0.8f}));
  EXPECT_FALSE(IsUnitXY({0.6f, 0.9f}));
  EXPECT_FALSE(IsUnitXY({kNaN, 1.0f}));
}

TEST(QXNavmeshMath, TriangleIntersectionGivesTheSegmentOrTellsCoplanarOnes) {
  NiPoint3 first;
  NiPoint3 second;
  // A vertical triangle through a flat one: the segment lies on x = 1.
  EXPECT_EQ(TriangleIntersection({0, -5, 0}, {5, 5, 0}, {-5, 5, 0}, {1, -1, -1}, {1, 1, -1}, {1, 0, 3}, first,
                                 second),
            1);
  EXPECT_NEAR(first.x, 1.0f, 1e-5f);
  EXPECT_NEAR(second.x, 1.0f, 1e-5f);
  EXPECT_NEAR(first.z, 0.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(first.y - second.y), 1.5f, 1e-4f);
  EXPECT_EQ(TriangleIntersection({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 5}, {1, 0, 5}, {0, 1, 6}, first, second),
            0);
  EXPECT_EQ(TriangleIntersection({0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 1, 0}, {3, 1, 0}, {1, 3, 0}, first, second),
            -1);
  EXPECT_EQ(TriangleIntersection({0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {3, 1, 0}, {1, 3, 1}, first, second),
            0);
}

}  // namespace
