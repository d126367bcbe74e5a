/*
 * Checks a spline segment's position, derivatives and approximate length against values worked out
 * by hand, for one sloped chord and one vertical chord.
 */
#include "QXPathfinding/QXPathSplineSegment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectNear(const NiPoint3& actual, const NiPoint3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST(QXPathSplineSegment, HeightFollowsTheChordUnlessTheChordIsVertical) {
  struct Case {
    const char* name;
    NiPoint3 p1;
    NiPoint3 tangent;
    bool followsChord;
    NiPoint3 middle, middleTangent, middleSecond;
    float length;
  } const cases[] = {
      {"sloped", {100, 0, 50}, {100, 0, 0}, true, {50, 0, 25}, {100, 0, 50}, {0, 0, 0}, std::sqrt(12500.0f)},
      // Without XY length the cubic's own height stays.
      {"vertical", {0, 0, 50}, {0, 0, 0}, false, {0, 0, 25}, {0, 0, 75}, {0, 0, 0}, 50.0f},
  };
  for (const Case& c : cases) {
    // ExpectNear reports failures at its own lines, so the trace is what tells which case failed.
    SCOPED_TRACE(c.name);
    const QXPathSplineSegment segment({0, 0, 0}, c.tangent, c.p1, c.tangent);
    EXPECT_EQ(segment.m_weight != QXPathSplineSegment::kNoChordWeight, c.followsChord);
    NiPoint3 point, tangent, second, alone;
    segment.GetPosition(0.5f, point);
    ExpectNear(point, c.middle);
    segment.GetPosition(1.0f, point);
    ExpectNear(point, c.p1);
    // The middle tangent tells the two height rules apart, since both give height 25 there.
    // Following the chord climbs at a steady 50, while the cubic with flat ends climbs at 1.5 * 50
    // = 75.
    segment.GetTangentAndSecondDerivative(0.5f, tangent, second);
    segment.GetTangent(0.5f, alone);
    ExpectNear(tangent, c.middleTangent);
    ExpectNear(alone, tangent);
    ExpectNear(second, c.middleSecond);
    EXPECT_NEAR(segment.GetApproxLength(0.0f, 1.0f, 2), c.length, 1e-3f);
    // Zero steps measure nothing and give 0.
    EXPECT_EQ(segment.GetApproxLength(0.0f, 1.0f, 0), 0.0f);
    // Parameters past the end are clamped.
    EXPECT_NEAR(segment.GetApproxLength(0.0f, 2.0f, 2), segment.GetApproxLength(0.0f, 1.0f, 1), 1e-3f);
  }
}

}  // namespace
