/*
 * Builds currents from uniform, circle, segment and half-circle actions and compares what Evaluate
 * writes into a sample with flows worked out by hand. An action lies inside the current's buffer
 * as a run of four-float units, three for uniform and circle, four for the other two, so capacity,
 * removal and reloading are checked in units. Evaluate goes through the actions in the order they
 * were added, blends each one over the result so far, and then turns the total flow into a change
 * relative to the sample's own velocity. Misuse has to come back as null, -1 or an empty current.
 */
#include "QXMain/QXCurrent.h"

#include <gtest/gtest.h>

#include <vector>

#include "CullingTestSupport.h"
#include "QXCore/AssertionCapture.h"

namespace {

QXCurrentVector V(float x = 0.0f, float y = 0.0f, float z = 0.0f, float w = 0.0f) { return {x, y, z, w}; }

// A sample at (x, y, z) at rest, gain 1.
QXCurrentSample At(float x, float y, float z = 0.0f) {
  // The w of the second vector is the gain. With zero velocity and gain 1, Evaluate's linear
  // result equals the blended flow itself, so the tests can compare flows directly. The 5 in the
  // position's w is a value the sample must discard.
  return QXCurrentSample(V(x, y, z, 5.0f), V(0.0f, 0.0f, 0.0f, 1.0f), V(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST(QXCurrentTest, GetRowAnswersRowsInsideTheCapacityAndReportsTheRest) {
  // 5 requested units plus the 3 of a uniform action give 8, so rows 0 to 7 are valid and row 8,
  // equal to the capacity, is the first one refused.
  QXCurrent current(5);  // 8 rows with the room of a uniform action
  EXPECT_EQ(current.GetRow(0), current.GetBuffer());
  EXPECT_EQ(current.GetRow(7), current.GetBuffer() + 7);
  AssertionCapture capture;
  EXPECT_EQ(current.GetRow(current.GetCapacity()), nullptr);
  ASSERT_EQ(capture.Reports().size(), 1u);
  EXPECT_EQ(capture.Reports()[0].m_message, "Index out of range");
  // File and line are compared as literals, so a change to either in the report breaks this test.
  EXPECT_EQ(capture.Reports()[0].m_file, "QXMain\\QXCurrent");
  EXPECT_EQ(capture.Reports()[0].m_line, 298);
}

TEST(QXCurrentTest, CapacityLimitsTheActions) {
  QXCurrent current;
  EXPECT_EQ(current.GetCapacity(), 1027u);
  // 342 actions of 3 units fill 1026 of the 1027 units. The circle after them would need 1029 and
  // is refused, leaving the count as it was.
  for (int i = 0; i < 342; ++i) ASSERT_NE(current.AddUniformAction(V(1, 0, 0, 0), V(0, 0, 0, 0)), nullptr);
  EXPECT_EQ(current.GetUsed(), 1026u);
  EXPECT_EQ(current.AddCircleAction(V(1, 0, 0, 0), V(0, 0, 0, 0), V(0, 0, 1, 0)), nullptr);
  EXPECT_EQ(current.GetActionCount(), 342);

  QXCurrent segments;
  // 256 segments of 4 units use 1024. A half circle would end at 1028 and fails, while a uniform
  // action ends exactly at 1027 and still fits: a refused action does not close the current to a
  // smaller one.
  for (int i = 0; i < 256; ++i) {
    ASSERT_NE(segments.AddAction(V(1, 0, 0, 0), V(), V(0, 0, 1, 0), V(1, 0, 0, 0), QXCurrentAction::SEGMENT),
              nullptr);
  }
  EXPECT_EQ(segments.AddAction(V(), V(), V(), V(), QXCurrentAction::HALF_CIRCLE), nullptr);
  EXPECT_NE(segments.AddUniformAction(V(), V()), nullptr);
  EXPECT_EQ(segments.AddUniformAction(V(), V()), nullptr);
}

TEST(QXCurrentTest, EmptyCurrentAppliesNothingAndZeroesTheSample) {
  QXCurrent current;
  QXCurrentSample sample(V(1, 2, 3, 4), V(5, 6, 7, 1), V(8, 9, 10, 11));
  EXPECT_EQ(sample.position.w, 0.0f);
  // False means that no action applied, yet the outputs are still written: old values such as 8
  // and 10 must not survive as a result.
  EXPECT_FALSE(current.Evaluate(sample));
  EXPECT_EQ(sample.linear.x, 0.0f);
  EXPECT_EQ(sample.linear.w, 0.0f);
  EXPECT_EQ(sample.angular.z, 0.0f);
  EXPECT_EQ(current.GetActionIndex(nullptr), -1);
  EXPECT_EQ(current.FindAction(QXCurrentAction::UNIFORM, nullptr), nullptr);
}

TEST(QXCurrentTest, CircleFlowInsideAndOutsideItsZone) {
  QXCurrent current;
  // The third vector carries the centre in x and y and the radius in z. At (12, 10) the distance
  // is 2, so t = (4 - 2) / 4 = 0.5 and the flow is 2 * 0.5 = 1.
  current.AddCircleAction(V(2, 0, 0, 0), V(0, 0, 1, 0), V(10, 10, 4, 0));
  struct Case {
    float x, y;
    bool applied;
    float flowX;  // t * 2 with t = (4 - distance) / 4
  } const cases[] = {
      {10, 10, true, 2.0f},   // centre: full strength
      {12, 10, true, 1.0f},   // half way
      {14, 10, true, 0.0f},   // on the rim: inside with falloff 0
      {15, 10, false, 0.0f},  // outside
      {10, 4, false, 0.0f},
  };
  for (const Case& c : cases) {
    QXCurrentSample sample = At(c.x, c.y);
    EXPECT_EQ(current.Evaluate(sample), c.applied) << c.x << "," << c.y;
    EXPECT_NEAR(sample.linear.x, c.flowX, 1e-6f) << c.x << "," << c.y;
  }
}

TEST(QXCurrentTest, MinimumStrengthActsAnywhereInside) {
  QXCurrent current;
  current.AddUniformAction(V(1, 0, 0, 0), V(0, 0, 0, 0));
  // The w of the second vector is the minimum strength. On the rim t is 0.25, so x keeps 1 * (1 -
  // 0.25) = 0.75 of the background and y gains 3 * 0.25 = 0.75. Outside the radius the minimum has
  // no effect.
  current.AddCircleAction(V(0, 3, 0, 0), V(0, 0, 0, 0.25f), V(0, 0, 2, 0));
  QXCurrentSample rim = At(2, 0);  // falloff 0: t = 0.25
  ASSERT_TRUE(current.Evaluate(rim));
  EXPECT_NEAR(rim.linear.x, 0.75f, 1e-6f);
  EXPECT_NEAR(rim.linear.y, 0.75f, 1e-6f);
  QXCurrentSample outside = At(5, 0);  // only the uniform background
  ASSERT_TRUE(current.Evaluate(outside));
  EXPECT_NEAR(outside.linear.x, 1.0f, 1e-6f);
  EXPECT_EQ(outside.linear.y, 0.0f);
}

TEST(QXCurrentTest, FullMinimumStrengthReplacesEarlierActions) {
  QXCurrent current;
  current.AddUniformAction(V(1, 1, 1, 0), V(1, 1, 1, 0));
  // With t = 1 nothing of the earlier result is left, 1 * (1 - 1) = 0, so the order in which
  // actions are added matters.
  current.AddCircleAction(V(0, 0, 4, 0), V(0, 0, 2, 1.0f), V(0, 0, 10, 0));
  QXCurrentSample sample = At(3, 3);
  ASSERT_TRUE(current.Evaluate(sample));
  EXPECT_EQ(sample.linear.x, 0.0f);
  EXPECT_EQ(sample.linear.z, 4.0f);
  EXPECT_EQ(sample.angular.z, 2.0f);
}

TEST(QXCurrentTest, UniformResultDoesNotDependOnPositionAndUndrivenLanesAskNoChange) {
  QXCurrent current;
  current.AddUniformAction(V(3, 0, 0, 0), V(0, 0, 0, 0));
  for (float x : {-100.0f, 0.0f, 55.0f}) {
    // The body moves at (1, 7, 0) with gain 2. Treated like x, y would give (0 - 7) * 2 = -14, but
    // a lane whose total flow is 0 asks for no change at all.
    QXCurrentSample sample(V(x, x, x, 0), V(1, 7, 0, 2), V(0, 0, 0, 0));
    ASSERT_TRUE(current.Evaluate(sample));
    EXPECT_EQ(sample.linear.x, 4.0f);  // (3 - 1) * gain 2
    EXPECT_EQ(sample.linear.y, 0.0f);  // total flow 0: no change although the body moves
  }
}

TEST(QXCurrentTest, RelativeFlowTurnsWithTheDirectionFromTheCentre) {
  QXCurrent current;
  // fy: away from the centre; mode 1.
  current.AddCircleAction(V(0, 2, 0, 1), V(0, 0, 0, 1.0f), V(0, 0, 10, 0));
  // The direction from the centre is (1, 0) here and (0, 1) for the north sample, so the same
  // stored flow of 2 comes out along x and then along y. Minimum strength 1 keeps the distance of
  // 5 from weakening it.
  QXCurrentSample east = At(5, 0);
  ASSERT_TRUE(current.Evaluate(east));
  EXPECT_NEAR(east.linear.x, 2.0f, 1e-6f);
  EXPECT_NEAR(east.linear.y, 0.0f, 1e-6f);
  QXCurrentSample north = At(0, 5);
  ASSERT_TRUE(current.Evaluate(north));
  EXPECT_NEAR(north.linear.x, 0.0f, 1e-6f);
  EXPECT_NEAR(north.linear.y, 2.0f, 1e-6f);
}

TEST(QXCurrentTest, SegmentZoneIsABandAroundTheSegment) {
  QXCurrent current;
  current.AddAction(V(1, 0, 0, 0), V(0, 0, 0, 1.0f), V(0, 0, 1, 0), V(10, 0, 0, 0), QXCurrentAction::SEGMENT);
  struct Case {
    float x, y;
    bool applied;
  } const cases[] = {{5, 0.5f, true}, {5, 1.5f, false}, {-0.5f, 0, true}, {10.9f, 0, true}, {11.5f, 0, false}};
  for (const Case& c : cases) {
    QXCurrentSample sample = At(c.x, c.y);
    EXPECT_EQ(current.Evaluate(sample), c.applied) << c.x << "," << c.y;
  }
}

TEST(QXCurrentTest, HalfCircleIgnoresThePositiveSideOfItsPlane) {
  QXCurrent current;
  current.AddAction(V(1, 0, 0, 0), V(0, 0, 0, 1.0f), V(0, 0, 0, 0), V(1, 0, 0, 5), QXCurrentAction::HALF_CIRCLE);
  // Both samples are 2 away from the centre, so only the side of the plane with normal (1, 0, 0)
  // tells them apart.
  QXCurrentSample behind = At(-2, 0);
  EXPECT_TRUE(current.Evaluate(behind));
  QXCurrentSample front = At(2, 0);
  EXPECT_FALSE(current.Evaluate(front));
}

TEST(QXCurrentTest, RemovingTheFirstActionMovesTheOthersDown) {
  QXCurrent current;
  current.AddCircleAction(V(1, 0, 0, 0), V(), V(0, 0, 1, 0));
  current.AddAction(V(2, 0, 0, 0), V(), V(0, 0, 1, 0), V(7, 8, 0, 0), QXCurrentAction::SEGMENT);
  current.AddCircleAction(V(3, 0, 0, 0), V(), V(0, 0, 1, 0));
  ASSERT_EQ(current.GetUsed(), 10u);
  // The units used are 3 + 4 + 3 = 10. Removal shifts the later ones down by 3, so an action
  // pointer taken before it must be fetched again, as is done below.
  current.RemoveAction(current.GetFirstAction());
  EXPECT_EQ(current.GetUsed(), 7u);
  EXPECT_EQ(current.GetActionCount(), 2);
  QXCurrentAction* first = current.GetFirstAction();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetType(), QXCurrentAction::SEGMENT);
  // The region end sits in the segment's fourth unit, so these values show that the whole action
  // moved.
  EXPECT_EQ(first->GetRegionEnd().x, 7.0f);
  EXPECT_EQ(first->GetRegionEnd().y, 8.0f);
  QXCurrentAction* second = current.GetNextAction(first);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->flow.x, 3.0f);
  EXPECT_EQ(current.GetActionIndex(second), 1);
  EXPECT_EQ(current.GetNextAction(second), nullptr);
  // The units freed at the tail must be cleared, not left holding a copy of the last circle.
  for (uint32_t unit = 7; unit < 10; ++unit) {
    const QXCurrentVector& v = current.GetBuffer()[unit];
    EXPECT_TRUE(v.x == 0.0f && v.y == 0.0f && v.z == 0.0f && v.w == 0.0f) << unit;
  }
}

TEST(QXCurrentTest, FindActionFindsTheStartAgain) {
  QXCurrent current;
  current.AddUniformAction(V(), V());
  QXCurrentAction* circle = current.AddCircleAction(V(), V(), V(0, 0, 1, 0));
  current.AddCircleAction(V(), V(), V(0, 0, 1, 0));
  QXCurrentAction* found = current.FindAction(QXCurrentAction::CIRCLE, nullptr);
  EXPECT_EQ(found, circle);
  // The search includes its start action, so going on to the next match means passing
  // GetNextAction of the last one. A null start searches from the first action again, so a loop
  // has to stop by itself when there is no next action.
  EXPECT_EQ(current.FindAction(QXCurrentAction::CIRCLE, found), circle);
  QXCurrentAction* next = current.FindAction(QXCurrentAction::CIRCLE, current.GetNextAction(found));
  EXPECT_EQ(current.GetActionIndex(next), 2);
  EXPECT_EQ(current.FindAction(QXCurrentAction::SEGMENT, nullptr), nullptr);
}

TEST(QXCurrentTest, ActionsOutsideTheUsedUnitsAreReported) {
  QXCurrent current;
  current.AddUniformAction(V(), V());
  CullingTest::ReportCapture reports;
  // A local action has a proper type but does not lie in the current's buffer. Its address alone
  // must rule it out, and the removal must leave the real action in place.
  QXCurrentAction stray;
  EXPECT_EQ(current.GetNextAction(&stray), nullptr);
  current.RemoveAction(&stray);
  EXPECT_TRUE(reports.Saw("Action out of array bounds."));
  EXPECT_EQ(current.GetActionCount(), 1);
  EXPECT_EQ(current.GetActionIndex(&stray), -1);
}

TEST(QXCurrentTest, StoredUnitsRebuildTheActions) {
  QXCurrent original;
  original.AddUniformAction(V(1, 0, 0, 0), V());
  original.AddAction(V(0, 1, 0, 0), V(), V(0, 0, 2, 0), V(5, 5, 0, 0), QXCurrentAction::SEGMENT);
  std::vector<QXCurrentVector> stored(original.GetBuffer(), original.GetBuffer() + original.GetUsed());
  // Only the raw units are handed over. The constructor has to find the action boundaries from the
  // types: 3 units, then 4, makes two actions.
  QXCurrent loaded(stored.data(), static_cast<uint32_t>(stored.size()));
  EXPECT_EQ(loaded.GetUsed(), 7u);
  EXPECT_EQ(loaded.GetActionCount(), 2);
  EXPECT_EQ(loaded.GetBuffer()[7].x, 0.0f);
  // Evaluate overwrites its sample, so each current gets a fresh one.
  QXCurrentSample a = At(1, 1);
  QXCurrentSample b = At(1, 1);
  EXPECT_EQ(original.Evaluate(a), loaded.Evaluate(b));
  EXPECT_EQ(a.linear.x, b.linear.x);
  EXPECT_EQ(a.linear.y, b.linear.y);
}

TEST(QXCurrentTest, CorruptStoredUnitsAreRefused) {
  CullingTest::ReportCapture reports;
  std::vector<QXCurrentVector> stored(3);
  // Actions are laid directly over the vectors, so a type can be written into plain stored units.
  QXCurrentAction* action = reinterpret_cast<QXCurrentAction*>(stored.data());
  action->SetType(9);  // no such type
  QXCurrent badType(stored.data(), 3);
  EXPECT_EQ(badType.GetUsed(), 0u);
  EXPECT_EQ(badType.GetActionCount(), 0);
  std::vector<QXCurrentVector> tooMany(2000);
  // 2000 units exceed the default capacity of 1027. The data is refused as a whole, not cut to
  // fit.
  QXCurrent tooLarge(tooMany.data(), 2000);
  EXPECT_EQ(tooLarge.GetUsed(), 0u);
  EXPECT_FALSE(reports.m_messages.empty());
}

TEST(QXCurrentTest, CopyXYZKeepsTheFourthLane) {
  QXCurrentVector target = V(0, 0, 0, 0.5f);
  // The w lanes carry separate values such as gain or minimum strength, so the source's 4 must not
  // replace the 0.5.
  CopyXYZ(V(1, 2, 3, 4), target);
  EXPECT_EQ(target.x, 1.0f);
  EXPECT_EQ(target.z, 3.0f);
  EXPECT_EQ(target.w, 0.5f);
}

}  // namespace
