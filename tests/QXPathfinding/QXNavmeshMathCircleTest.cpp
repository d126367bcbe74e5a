/*
 * Checks the XY crossings of lines and segments with a circle, and the seeded random points in a
 * triangle. The crossing table runs each segment through both the line form and the segment form,
 * because they differ when a crossing lies beyond an end. The random tests seed the generator
 * again before they compare draws, since a point depends on how many draws came before it on that
 * thread.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "QXCore/AssertionCapture.h"
#include "QXPathfinding/QXCircleSegmentIntersection.h"
#include "QXPathfinding/QXNavmeshMath.h"

namespace {

using QXNavmeshMath::Circle;
using QXNavmeshMath::Segment;

TEST(QXNavmeshMathCircle, SegmentCrossingsGiveEachTypeWithTheSmallerParameterFirst) {
  AssertionCapture capture;
  struct Case {
    const char* name;
    float radius;
    Segment segment;
    bool lineResult, segmentResult;
    // As the rows show, 0 is no crossing, 1 leaving, 2 entering, 3 touching, 4 two crossings and 5
    // a segment wholly inside.
    uint32_t lineType, segmentType;
    // A direction from the centre with length 1, not a position: the crossing at (10, 0) on the
    // radius 10 circle is given as (1, 0).
    NiPoint2 first;
    // The fraction along the segment, which may lie outside 0 to 1. From -20 to 20 the circle is
    // met at -20 + 0.25 * 40 = -10; from -2 to 2 it is met at -2 - 2 * 4 = -10, hence -2.
    float firstParameter;
    // In these rows 0 goes with a parameter outside the segment, 1 with one inside it and 2 with
    // one exactly at its end.
    uint32_t firstKind;
  } const cases[] = {
      {"no XY length", 10, {{5, 5, 0}, {5, 5, 9}}, false, false, 0, 0, {0, 0}, 0, 0},
      {"tiny radius", 0.0005f, {{-20, 0, 0}, {20, 0, 0}}, false, false, 0, 0, {0, 0}, 0, 0},
      {"miss", 10, {{-20, 20, 0}, {20, 20, 0}}, false, false, 0, 0, {0, 0}, 0, 0},
      {"exits", 10, {{0, 0, 0}, {20, 0, 0}}, true, true, 4, 1, {1, 0}, 0.5f, 1},
      {"enters", 10, {{-20, 0, 0}, {0, 0, 0}}, true, true, 4, 2, {-1, 0}, 0.5f, 1},
      {"touches", 10, {{-20, 10, 0}, {20, 10, 0}}, true, true, 3, 3, {0, 1}, 0.5f, 1},
      {"touches past the end", 10, {{10, 10, 0}, {20, 10, 0}}, true, false, 3, 0, {0, 1}, -1.0f, 0},
      {"crosses", 10, {{-20, 0, 0}, {20, 0, 0}}, true, true, 4, 4, {-1, 0}, 0.25f, 1},
      {"crosses reversed", 10, {{20, 0, 0}, {-20, 0, 0}}, true, true, 4, 4, {1, 0}, 0.25f, 1},
      {"crosses along y", 10, {{0, -20, 0}, {0, 20, 0}}, true, true, 4, 4, {0, -1}, 0.25f, 1},
      {"ends on the circle", 10, {{-20, 0, 0}, {-10, 0, 0}}, true, true, 4, 2, {-1, 0}, 1.0f, 2},
      {"inside", 10, {{-2, 0, 0}, {2, 0, 0}}, true, false, 4, 5, {-1, 0}, -2.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Circle circle{0, 0, 0, c.radius};
    QXCircleSegmentIntersection line;
    EXPECT_EQ(QXNavmeshMath::IntersectLineCircleXY(circle, c.segment, line), c.lineResult);
    EXPECT_EQ(line.type, c.lineType);
    QXCircleSegmentIntersection hit;
    EXPECT_EQ(QXNavmeshMath::IntersectSegmentCircleXY(circle, c.segment, hit), c.segmentResult);
    EXPECT_EQ(hit.type, c.segmentType);
    // Depends on the line's result, because the segment form fills in the first crossing even when
    // it returns false for one beyond an end.
    if (c.lineResult) {
      EXPECT_NEAR(hit.firstPoint.x, c.first.x, 1e-5f);
      EXPECT_NEAR(hit.firstPoint.y, c.first.y, 1e-5f);
      EXPECT_NEAR(hit.firstParameter, c.firstParameter, 1e-5f);
      EXPECT_EQ(hit.firstKind, c.firstKind);
    }
    if (hit.type == 4) {
      EXPECT_LT(hit.firstParameter, hit.secondParameter);
      EXPECT_NEAR(hit.firstPoint.x, -hit.secondPoint.x, 1e-5f);
    }
  }
  EXPECT_TRUE(capture.Reports().empty());
}

TEST(QXNavmeshMathCircle, SeededRandomPointsLieOnTheTriangleAndRepeat) {
  const NiPoint3 a(0, 0, 0), b(100, 0, 10), c(0, 100, 20);
  QXNavmeshMath::SeedRandom(7);
  NiPoint3 first;
  QXNavmeshMath::RandomPointInTriangle(a, b, c, first);
  for (int i = 0; i < 200; ++i) {
    NiPoint3 p;
    QXNavmeshMath::RandomPointInTriangle(a, b, c, p);
    // b and c lie 100 along x and y, so these are the point's weights for them, and the plane's
    // height is 10u + 20v.
    const float u = p.x / 100.0f, v = p.y / 100.0f;
    EXPECT_GE(u, 0.0f);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(u + v, 1.0f + 1e-5f);
    EXPECT_NEAR(p.z, 10.0f * u + 20.0f * v, 1e-3f);
  }
  QXNavmeshMath::SeedRandom(7);
  NiPoint3 again;
  EXPECT_EQ(QXNavmeshMath::RandomPointInTriangle(a, b, c, again), first);
}

TEST(QXNavmeshMathCircle, EachThreadDrawsFromItsOwnSeededGenerator) {
  const NiPoint3 a(0, 0, 0), b(100, 0, 10), c(0, 100, 20);
  QXNavmeshMath::SeedRandom(7);
  NiPoint3 first, second;
  QXNavmeshMath::RandomPointInTriangle(a, b, c, first);
  QXNavmeshMath::RandomPointInTriangle(a, b, c, second);
  // Another thread seeded alike draws the same points, and its draws leave
  // this thread's sequence alone.
  QXNavmeshMath::SeedRandom(7);
  NiPoint3 mine;
  QXNavmeshMath::RandomPointInTriangle(a, b, c, mine);
  std::vector<NiPoint3> theirs(2);
  std::thread worker([&] {
    QXNavmeshMath::SeedRandom(7);
    for (NiPoint3& p : theirs) QXNavmeshMath::RandomPointInTriangle(a, b, c, p);
  });
  // Joining first makes the worker's writes to theirs visible here. With one shared generator, the
  // worker's seed and two draws would leave this thread at the third point instead of the second.
  worker.join();
  EXPECT_EQ(mine, first);
  EXPECT_EQ(theirs[0], first);
  EXPECT_EQ(theirs[1], second);
  NiPoint3 next;
  EXPECT_EQ(QXNavmeshMath::RandomPointInTriangle(a, b, c, next), second);
}

}  // namespace
