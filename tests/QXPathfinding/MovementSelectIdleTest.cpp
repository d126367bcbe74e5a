/*
 * Drives the choice and placement of stop idles, both from standing and at speed, against a
 * scripted idle service and a straight path. The utilities hand the service a context and a
 * filter, the service runs the filter over the test's candidates, and the chosen idle is then
 * placed on the path or cancelled. The checks therefore read three places: the returned result,
 * the placement, and the calls and context that the service recorded. The last test covers the
 * lifetime of the end idle record and what clearing a placement leaves behind.
 */
#include "QXPathfinding/MovementSelectIdleUtils.h"

#include <gtest/gtest.h>

#include "MovementTestHost.h"
#include "QXCore/AssertionCapture.h"
#include "QXPathfinding/MovementEndIdle.h"
#include "QXPathfinding/MovementIdlePlacement.h"

namespace {

// Fills just the slots these tests depend on: 0 to 2 displacement, 9 to 11 entry velocity, 18 the
// rate that reaches the placement, and 20 the yaw, which ScriptedSelectIdle::GetIdleRotation reads
// back. The name must be set, because an unnamed idle raises a report.
MovementIdleInfo Idle(NiPoint3 displacement, float yaw = 0, NiPoint3 entryVelocity = {0, 0, 0}) {
  MovementIdleInfo idle;
  idle.values[0] = displacement.x;
  idle.values[1] = displacement.y;
  idle.values[2] = displacement.z;
  idle.values[9] = entryVelocity.x;
  idle.values[10] = entryVelocity.y;
  idle.values[11] = entryVelocity.z;
  idle.values[18] = 1.25f;
  idle.values[20] = yaw;
  idle.eventName = "IdleStop";
  return idle;
}

TEST(MovementSelectIdle, TheDefaultFilterTakesTheFirstAndReportsAnEmptyList) {
  AssertionCapture capture;
  QXTArray<MovementIdleInfo> candidates;
  // With nothing to choose from the filter answers -1, which the service treats as no selection,
  // and raises one report.
  EXPECT_EQ(MovementSelectIdleUtils::GetDefaultIdleFilter().ChooseIdle(candidates), -1);
  const std::vector<AssertionCapture::Report> reports = capture.Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].m_line, 82);
  EXPECT_EQ(reports[0].m_message,
            "Empty array passed in to idle filter, don't really need a filter at all then, do we?");
  candidates.Add(Idle({0, 1, 0}));
  candidates.Add(Idle({0, 2, 0}));
  EXPECT_EQ(MovementSelectIdleUtils::GetDefaultIdleFilter().ChooseIdle(candidates), 0);
}

// The path ends at (0, 10, 0) with radius 2. A displacement of 9 stops 1 short of the end and is
// placed there; 7.5 stops 2.5 short, so the target stays at the actor's position, yet the call
// still succeeds. Without a turn target the service is not even asked, so there is nothing to
// cancel. Without an end point an idle has already been selected and must be cancelled once.
TEST(MovementSelectIdle, StandingIdlesArePlacedWithinTheEndRadiusOnly) {
  struct Case {
    NiPoint3 displacement;
    bool hasTurnTarget, hasEnd, result;
    NiPoint3 target;
    int cancels;
  } const cases[] = {
      {{0, 9, 0}, true, true, true, {0, 9, 0}, 0},
      {{0, 7.5f, 0}, true, true, true, {0, 0, 0}, 0},  // 0.5 outside the radius: stays
      {{0, 9, 0}, false, true, false, {0, 0, 0}, 0},
      {{0, 9, 0}, true, false, false, {0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    AssertionCapture capture;
    TestMovementState state;
    state.m_angles = {0, 0, 0.25f};
    state.m_speed = 3;
    StraightPathQuery path;
    path.m_hasTurnTarget = c.hasTurnTarget;
    path.m_hasEnd = c.hasEnd;
    // The extra 7 exceeds a full turn, so the context must carry the wrapped difference 7 - 2 pi,
    // about 0.717, while the placement keeps the unwrapped 7.25. The pitch of 0.2 must not reach
    // the context's rotation.
    path.m_turnTarget = {0.2f, 0, 0.25f + 7.0f};
    ScriptedSelectIdle service;
    // Turned back by the actor's heading, so that the idle's end lies on +Y.
    NiPoint3 local = c.displacement;
    // For displacement (0, 9) this gives about (-2.227, 8.720) in the actor's frame; turning that
    // by the heading of 0.25 leads back to (0, 9).
    const float h = -0.25f;
    service.m_candidates = {Idle({local.x * std::cos(h) + local.y * std::sin(h),
                                  -local.x * std::sin(h) + local.y * std::cos(h), local.z})};
    MovementIdleInfo idle;
    MovementIdlePlacement placement;
    EXPECT_EQ(MovementSelectIdleUtils::SelectIdleStanding(state, service, path, idle, placement), c.result);
    EXPECT_EQ(service.m_cancels, c.cancels);
    EXPECT_EQ(service.m_selects, c.hasTurnTarget ? 1 : 0);
    EXPECT_EQ(placement.valid, c.result ? 1u : 0u);
    if (c.hasTurnTarget) {
      EXPECT_EQ(service.m_context.standing, 1u);
      // The velocity is in the actor's frame: speed 3 lies wholly on y although the actor is
      // turned by 0.25.
      EXPECT_NEAR(service.m_context.startVelocity.y, 3, 1e-5f);
      EXPECT_EQ(service.m_context.rotation.x, 0);
      EXPECT_NEAR(service.m_context.rotation.z, 7.0f - 2 * 3.14159265f, 1e-5f);
    }
    if (c.result) {
      EXPECT_NEAR(placement.targetPosition.x, c.target.x, 1e-4f);
      EXPECT_NEAR(placement.targetPosition.y, c.target.y, 1e-4f);
      EXPECT_EQ(placement.targetAngles.z, path.m_turnTarget.z);
      EXPECT_EQ(placement.rate, 1.25f);
    }
    EXPECT_TRUE(capture.Reports().empty());
  }
}

TEST(MovementSelectIdle, AnUnnamedStandingIdleIsReportedAndPlaced) {
  AssertionCapture capture;
  TestMovementState state;
  StraightPathQuery path;
  ScriptedSelectIdle service;
  service.m_candidates = {Idle({0, 9, 0})};
  // An empty name is reported but does not stop the placement, unlike a lacking end point or turn
  // target.
  service.m_candidates[0].eventName = QXFixedString();
  MovementIdleInfo idle;
  MovementIdlePlacement placement;
  EXPECT_TRUE(MovementSelectIdleUtils::SelectIdleStanding(state, service, path, idle, placement));
  EXPECT_EQ(capture.Count("Invalid idle"), 1);
  EXPECT_EQ(placement.valid, 1u);
}

TEST(MovementSelectIdle, MovingIdlesAreChosenByTheSpeedFilter) {
  struct Case {
    float offset;  // the path's x
    float lengthScale;
    std::vector<MovementIdleInfo> candidates;
    float deceleration, distanceToStop;
    int32_t chosen;
    bool result;
  };
  // The path runs along x = offset. In the second case the idle ending 1 from the path beats the
  // one ending 2 away. In the third the first idle ends right on the path but loses because its
  // yaw of -0.5 turns away from it. In the last, the scale of 3 makes the path to the idle's end
  // 15 long against a displacement of 5.
  const std::vector<Case> cases = {
      {0, 1, {Idle({1, 5, 0}), Idle({-1, 5, 0})}, 100, 20, 0, true},  // equal scores: the earlier
      {0, 1, {Idle({2, 5, 0}), Idle({1, 5, 0})}, 100, 20, 1, true},
      {1, 1, {Idle({1, 5, 0}, -0.5f), Idle({0, 5, 0}, 0)}, 100, 20, 1, true},  // turns against the path
      {1, 1, {Idle({1, 5, 0}, 0.5f)}, 100, 20, 0, true},
      {0, 1, {Idle({0, 5, 0})}, 100, 4, 0, false},  // longer than the distance to stop: not placed
      {0, 1, {Idle({0, 5, 0}, 0, {0, 500, 0})}, 100, 6, -1, false},  // enters far too fast
      {0, 1, {Idle({0, 5, 0}, 0, {0, 500, 0})}, 4, 6, 0, true},  // no usable deceleration: any speed
      {0, 3, {Idle({0, 5, 0})}, 100, 20, -1, false},  // the path to it is too long for the idle
  };
  for (const Case& c : cases) {
    AssertionCapture capture;
    TestMovementState state;
    state.m_position = {0, 0, 3};
    StraightPathQuery path;
    path.m_offset = c.offset;
    path.m_lengthScale = c.lengthScale;
    ScriptedSelectIdle service;
    service.m_candidates = c.candidates;
    MovementIdleInfo idle;
    MovementIdlePlacement placement;
    EXPECT_EQ(MovementSelectIdleUtils::SelectIdleAtSpeed(state, service, path, 2, c.deceleration, c.distanceToStop,
                                                         1, idle, placement),
              c.result)
        << c.chosen;
    EXPECT_EQ(service.m_chosen, c.chosen);
    EXPECT_EQ(service.m_context.standing, 0u);
    EXPECT_EQ(service.m_context.endVelocity.y, 2);
    // A cancel is due only when the filter chose an idle that was then refused, as with length 5
    // against a stopping distance of 4. When the filter rejects everything, nothing was selected.
    EXPECT_EQ(service.m_cancels, c.chosen >= 0 && !c.result ? 1 : 0);
    if (c.result) {
      EXPECT_EQ(placement.targetPosition.x, c.offset);
      // The displacement's length is laid off along the path, so an idle of (1, 5, 0) is placed at
      // y = 5.099 and on the path's own x.
      EXPECT_NEAR(placement.targetPosition.y, c.candidates[size_t(c.chosen)].GetDisplacement().Length(), 1e-5f);
      EXPECT_EQ(placement.targetPosition.z, 3);  // the actor's height
      EXPECT_EQ(placement.targetAngles.z, 0);
      EXPECT_EQ(placement.targetVelocity.y, 2);
    }
    EXPECT_TRUE(capture.Reports().empty());
  }
}

TEST(MovementSelectIdle, EndIdlesAreCountedRecords) {
  AssertionCapture capture;
  {
    // Dropping the last reference deletes the record without a report, which the count of exactly
    // one further down confirms.
    const QXTSmartPointer<MovementEndIdle> held(new MovementEndIdle);
    EXPECT_EQ(held.Get()->placement.valid, 0u);
  }
  auto* record = new MovementEndIdle;
  // Raises the count by hand, so that the delete finds a reference still outstanding and reports
  // it.
  ++*record->GetRefCountWord();
  delete record;
  EXPECT_EQ(capture.Count("Bad refcount"), 1);
  MovementIdlePlacement placement;
  placement.Set(Idle({0, 1, 0}), {1, 2, 3}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0});
  // Clearing resets the valid mark and the rate but leaves the target position, so valid must be
  // checked before the other fields are read.
  placement.Clear();
  EXPECT_EQ(placement.valid, 0u);
  EXPECT_EQ(placement.rate, 0);
  EXPECT_EQ(placement.targetPosition.y, 2);
}

}  // namespace
