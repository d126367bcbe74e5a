// The segment and rectangle border test, float rounding and range wrapping,
// Hermite segments and tick timers.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "QXMain/HermiteSegment.h"
#include "QXMain/QXMath.h"
#include "QXMain/TickTimer.h"
#include "tests/QXCore/AssertionCapture.h"

namespace {

// The y axis points up: top is the larger value. A rectangle whose left is not below its right, or
// whose bottom is not below its top, counts as empty.
constexpr QXMath::Rect kRect{0, 10, 10, 0};  // left, top, right, bottom

// When result is false, out holds the marker value that the test puts in beforehand, so the row
// also checks that the output is left alone.
struct BorderCase {
  const char* name;
  NiPoint3 p;
  NiPoint3 q;
  bool result;
  NiPoint3 out;
};

// Computed crossings come back with z 0, as in the upward vertical case that starts at z 3, while
// a single point on the border is returned whole with its z of 7. For a sloped example, the line
// from (-3, 12) to (1, 9) falls 0.75 per unit of x, so it meets x = 0 at 12 - 3 * 0.75 = 9.75.
TEST(QXMathTest, SegmentRectBorderPointTable) {
  const NiPoint3 none(-99.0f, -99.0f, -99.0f);
  const BorderCase cases[] = {
      {"both strictly inside", {2, 2, 0}, {8, 8, 0}, false, none},
      {"both left", {-5, 2, 0}, {-1, 8, 0}, false, none},
      {"both below", {2, -5, 0}, {8, -1, 0}, false, none},
      {"both right", {11, 2, 0}, {15, 8, 0}, false, none},
      {"both above although the line crosses", {-5, 12, 0}, {15, 11, 0}, false, none},
      {"single point on the border keeps its z", {10, 5, 7}, {10, 5, 3}, true, {10, 5, 7}},
      {"single point outside", {-1, 5, 0}, {-1, 5, 0}, false, none},
      {"vertical upwards enters at the bottom", {5, -5, 3}, {5, 5, 0}, true, {5, 0, 0}},
      {"vertical downwards enters at the top", {5, 15, 0}, {5, 5, 0}, true, {5, 10, 0}},
      {"vertical at left exactly", {0, -5, 0}, {0, 5, 0}, true, {0, 0, 0}},
      {"vertical beside", {-1, -5, 0}, {-1, 5, 0}, false, none},
      {"horizontal to the right", {-5, 5, 0}, {5, 5, 0}, true, {0, 5, 0}},
      {"horizontal to the left", {15, 5, 0}, {5, 5, 0}, true, {10, 5, 0}},
      {"horizontal beside", {-5, 11, 0}, {5, 11, 0}, false, none},
      {"diagonal from outside: nearer crossing", {-5, -5, 0}, {5, 5, 0}, true, {0, 0, 0}},
      {"from a corner region to an inside point", {-3, 12, 0}, {1, 9, 0}, true, {0, 9.75f, 0}},
      {"segment ending short of a corner, its line missing too", {-5, 9, 0}, {1, 30, 0}, false, none},
      {"line missing the rectangle", {-5, 20, 0}, {5, 30, 0}, false, none},
      {"from inside towards q, the nearer side", {6, 5, 0}, {20, 5.5f, 0}, true, {10, 5.1428571f, 0}},
      {"from inside, the farther crossing on q's side", {2, 5, 0}, {20, 5.5f, 0}, true, {10, 5.2222223f, 0}},
      {"from inside towards the left", {8, 5, 0}, {-20, 4, 0}, true, {0, 4.7142857f, 0}},
      {"from a border point to an inside point", {0, 2, 0}, {5, 7, 0}, true, {0, 2, 0}},
  };
  for (const BorderCase& c : cases) {
    NiPoint3 out = none;
    EXPECT_EQ(QXMath::GetSegmentRectBorderPoint(kRect, c.p, c.q, out), c.result) << c.name;
    EXPECT_NEAR(out.x, c.out.x, 1e-5f) << c.name;
    EXPECT_NEAR(out.y, c.out.y, 1e-5f) << c.name;
    EXPECT_NEAR(out.z, c.out.z, 1e-5f) << c.name;
  }
}

// The three rectangles have no width, no height, and left and right exchanged. The segment at y =
// 5 runs right across their x range, so the false answer comes from the rectangle check and not
// from a miss.
TEST(QXMathTest, AnEmptyRectangleIsReportedAndAnswersFalse) {
  const QXMath::Rect rects[] = {{5, 10, 5, 0}, {0, 3, 10, 3}, {10, 10, 0, 0}};
  for (const QXMath::Rect& rect : rects) {
    // A new capture for each rectangle keeps the expected count at one report per call.
    AssertionCapture reports;
    NiPoint3 out(1, 2, 3);
    EXPECT_FALSE(QXMath::GetSegmentRectBorderPoint(rect, {-5, 5, 0}, {15, 5, 0}, out));
    EXPECT_EQ(out, NiPoint3(1, 2, 3));
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].m_file, "QXMain\\QXMath");
    EXPECT_FALSE(reports.Reports()[0].m_hasMessage);
  }
}

// The negative rows tell rounding down from truncation: -0.5 has the floor -1, where a plain
// integer cast would give 0.
TEST(QXMathTest, FloorAndCeilTable) {
  const float floors[][2] = {{2.0f, 2.0f}, {2.7f, 2.0f}, {-0.5f, -1.0f}, {-3.0f, -3.0f}, {0.0f, 0.0f}};
  for (const auto& c : floors) EXPECT_EQ(FloorFloat(c[0]), c[1]) << c[0];
  const float ceils[][2] = {{2.0f, 2.0f}, {2.1f, 3.0f}, {-0.5f, 0.0f}, {-3.2f, -3.0f}, {0.0f, 0.0f}};
  for (const auto& c : ceils) EXPECT_EQ(CeilFloat(c[0]), c[1]) << c[0];
}

// Both ends belong to the range, and which one a full turn gives depends on the side it comes
// from: 720 is above and comes down to 0, -360 is below and goes up to 360, and 360 itself is not
// touched. Likewise -730 is two turns and 10 below 0, which gives 350.
TEST(QXMathTest, WrapFloatIntoRangeTable) {
  const float cases[][2] = {{370, 10}, {720, 0}, {360, 360}, {-10, 350}, {-360, 360}, {0, 0}, {-730, 350}};
  for (const auto& c : cases) {
    float value = c[0];
    WrapFloatIntoRange(value, 0.0f, 360.0f);
    EXPECT_FLOAT_EQ(value, c[1]) << c[0];
  }
  // A range without positive width leaves the value as it is, whether it starts below, inside or
  // above the bounds.
  for (float start : {-100.0f, 7.0f, 100.0f}) {
    float value = start;
    WrapFloatIntoRange(value, 10.0f, 5.0f);  // inverted
    EXPECT_EQ(value, start);
    WrapFloatIntoRange(value, 3.0f, 3.0f);   // empty
    EXPECT_EQ(value, start);
  }
  float angle = 4.0f;
  WrapFloatIntoRange(angle, -3.14159265f, 3.14159265f);
  EXPECT_NEAR(angle, 4.0f - 2.0f * 3.14159265f, 1e-5f);
}

// Set takes start point, start tangent, end point, end tangent, and the curve is a*t^3 + b*t^2 +
// c*t + d. With zero tangents and a chord of 1 along x, a is -2 and b is 3, so t = 1 gives -2 + 3
// = 1.
TEST(HermiteSegmentTest, CoefficientsChordAndInversePlanarLength) {
  HermiteSegment segment;
  segment.Set({0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0});
  EXPECT_EQ(segment.a, NiPoint3(-2, 0, 0));
  EXPECT_EQ(segment.b, NiPoint3(3, 0, 0));
  EXPECT_EQ(segment.c, NiPoint3(0, 0, 0));
  EXPECT_EQ(segment.d, NiPoint3(0, 0, 0));
  EXPECT_EQ(segment.chord, NiPoint3(1, 0, 0));
  EXPECT_EQ(segment.inversePlanarLength, 1.0f);
  EXPECT_EQ(segment.Evaluate(1.0f), NiPoint3(1, 0, 0));

  // A chord straight along z has no extent in the xy plane; the largest float stands in for the
  // division by zero.
  segment.Set({0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 0});
  EXPECT_EQ(segment.inversePlanarLength, std::numeric_limits<float>::max());
  segment.Set({1, 2, 3}, {1, 0, 0}, {3, 2, 3}, {0, 1, 0});
  EXPECT_EQ(segment.c, NiPoint3(1, 0, 0));
  EXPECT_EQ(segment.d, NiPoint3(1, 2, 3));
  // The chord is 2 long in the plane and the expected value is 0.25, which is 1 / (2 * 2) and not
  // 1 / 2.
  EXPECT_FLOAT_EQ(segment.inversePlanarLength, 0.25f);
  const NiPoint3 end = segment.Evaluate(1.0f);
  EXPECT_FLOAT_EQ(end.x, 3.0f);
  EXPECT_FLOAT_EQ(end.y, 2.0f);
}

// The third argument is the number of ticks per millisecond: 1.5 * 10000 gives 15000. The negative
// row yields -1.5, which becomes -1 and not -2.
TEST(TickTimerTest, DurationIsTicksPerMillisecondTimesTheTime) {
  TickTimer timer;
  timer.Start(0.0f, 123, 10000.0f);
  EXPECT_EQ(timer.start, 123);
  EXPECT_EQ(timer.duration, 0);
  timer.Start(1.5f, 5, 10000.0f);  // a 10 MHz counter
  EXPECT_EQ(timer.duration, 15000);
  timer.Start(-0.00015f, 0, 10000.0f);  // truncated toward zero
  EXPECT_EQ(timer.duration, -1);
  // The short form reads the start from the running counter, so only its sign can be checked.
  timer.Start(2.0f);
  EXPECT_GT(timer.start, 0);
}

}  // namespace
