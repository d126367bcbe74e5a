/*
 * Tests what IMovementState computes on top of its virtual getters, and the null state that
 * answers in place of a real one. TestMovementState supplies raw speeds and angles, from which the
 * base class derives scaled speeds, headings and forward vectors. NullMovementState is a shared
 * instance whose calls are each checked for a neutral answer and a single report.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "MovementTestHost.h"
#include "QXCore/AssertionCapture.h"
#include "QXPathfinding/NullMovementState.h"

namespace {

TEST(MovementState, SpeedsFollowTheNormalizedScale) {
  TestMovementState state;
  state.m_speedData.speed1 = 100;
  state.m_speedData.speed2 = 300;
  state.m_speedData.rotationSpeed1 = 2;
  state.m_speedData.rotationSpeed2 = 4;
  state.m_speedData.last = 6;
  struct Case {
    float normalized, speed;
  } const speeds[] = {{0, 0}, {0.5f, 50}, {1, 100}, {1.5f, 200}, {2, 300}, {3, 600}};
  for (const Case& c : speeds) EXPECT_FLOAT_EQ(state.NormalizedToSpeed(c.normalized), c.speed) << c.normalized;
  // Rotation uses the same scale with the sign carried over: -1.5 gives -3, halfway between 2 and
  // 4.
  const Case rotations[] = {{-1.5f, -3}, {0, 0}, {0.5f, 1}, {1.5f, 3}, {3, 8}, {-3, -8}};
  for (const Case& c : rotations) {
    EXPECT_FLOAT_EQ(state.NormalizedToRotationSpeed(c.normalized), c.speed) << c.normalized;
  }
  EXPECT_FLOAT_EQ(state.GetSpeedAtOne(), 100);
  EXPECT_FLOAT_EQ(state.ScaleBySpeedAtTwo(2), 600);
  EXPECT_FLOAT_EQ(state.ScaleByTurnRate(2), 6);
  // The getter supplies a record here, yet it does not count as speed data until its leading
  // values are filled in.
  EXPECT_FALSE(state.HasSpeedData());
  for (float& leading : state.m_speedData.leading) leading = 1;
  EXPECT_TRUE(state.HasSpeedData());

  // The numbers stay in the record; the getter's refusal alone must turn every derived speed into
  // 0.
  state.m_hasSpeedData = false;
  EXPECT_FALSE(state.HasSpeedData());
  EXPECT_EQ(state.GetSpeedAtOne(), 0);
  EXPECT_EQ(state.NormalizedToSpeed(1.5f), 0);
  EXPECT_EQ(state.NormalizedToRotationSpeed(-1.5f), 0);
  EXPECT_EQ(state.ScaleBySpeedAtTwo(2), 0);
  EXPECT_EQ(state.ScaleByTurnRate(2), 0);
}

TEST(MovementState, WorldMovementCombinesOrientationAndMovementAngles) {
  TestMovementState state;
  // Forward is (sin h cos p, cos h cos p, -sin p) for heading h and pitch p. In the first case the
  // headings add up to 1.0 + 0.5 = 1.5 and the movement's pitch of 0.3 survives, giving z =
  // -0.296.
  struct Case {
    NiPoint3 orientation, movement;
    float heading;
    NiPoint3 forward;
  } const cases[] = {
      // Only the orientation's pitch decides the shortcut of adding headings.
      {{0, 0, 1.0f}, {0.3f, 0, 0.5f}, 1.5f, {std::sin(1.5f) * std::cos(0.3f), std::cos(1.5f) * std::cos(0.3f),
                                              -std::sin(0.3f)}},
      {{0, 0, 0.5f}, {0, 0, 1.0f}, 1.5f, {std::sin(1.5f), std::cos(1.5f), 0}},
      {{0.3f, 0, 0.5f}, {0, 0, 0}, 0.5f, {std::sin(0.5f) * std::cos(0.3f), std::cos(0.5f) * std::cos(0.3f),
                                          -std::sin(0.3f)}},
  };
  for (const Case& c : cases) {
    state.m_angles = c.orientation;
    state.m_movementAngles = c.movement;
    EXPECT_NEAR(state.GetWorldMovementHeading(), c.heading, 1e-5f);
    NiPoint3 forward;
    state.GetForward(forward);
    EXPECT_NEAR(forward.x, c.forward.x, 1e-5f);
    EXPECT_NEAR(forward.y, c.forward.y, 1e-5f);
    EXPECT_NEAR(forward.z, c.forward.z, 1e-5f);
  }
  // With no movement angles the combination must return the orientation unchanged, its y angle
  // included.
  state.m_angles = {0.3f, 0.2f, 0.5f};
  state.m_movementAngles = {0, 0, 0};
  NiPoint3 world;
  state.GetWorldMovementAngles(world);
  EXPECT_NEAR(world.x, 0.3f, 1e-5f);
  EXPECT_NEAR(world.y, 0.2f, 1e-5f);
  EXPECT_NEAR(world.z, 0.5f, 1e-5f);
}

TEST(NullMovementState, EveryCallReportsOnceWithItsLineAndAnswersStanding) {
  NullMovementState* null = NullMovementState::GetInstance();
  ASSERT_EQ(null, NullMovementState::GetInstance());
  // Starts non-zero, and is set back to 5 before each call that writes it, so that a zero can only
  // come from the call.
  NiPoint3 point{5, 5, 5};
  QXPathingLocation location;
  MovementSpeedRecord record;
  QXTSmartPointer<MovementParameters> parameters;
  struct Case {
    int line;
    std::function<bool()> call;  // whether the answer is the standing one
  };
  const auto zero = [](const NiPoint3& p) { return p.x == 0 && p.y == 0 && p.z == 0; };
  // Comparing addresses shows that the returned reference is the caller's own point. The location
  // call has no answer to compare, so only its report counts.
  const std::vector<Case> cases = {
      {381, [&] { return null->GetOwnerID() == 0; }},
      {389, [&] { null->GetLocation(location); return true; }},
      {396, [&] { point = {5, 5, 5}; return &null->GetPosition(point) == &point && zero(point); }},
      {404, [&] { point = {5, 5, 5}; return &null->GetAngles(point) == &point && zero(point); }},
      {412, [&] { return null->GetSpeed() == 0; }},
      {420, [&] { return null->GetRotationSpeed() == 0; }},
      {428, [&] { point = {5, 5, 5}; null->GetMovementAngles(point); return zero(point); }},
      {436, [&] { return !null->GetMovementSpeedData(record); }},
      {444, [&] { return null->GetRadius() == 0; }},
      {452, [&] { return null->GetWidth() == 0; }},
      {460, [&] { return null->GetLength() == 0; }},
      {468, [&] { return null->GetSpareValue() == 0; }},
      {476, [&] { return null->GetAimHeight() == 0; }},
      {485, [&] { return !null->GetDefaultMovementParameters(parameters) && !parameters; }},
      {493, [&] { return null->GetMovementParameters() == MovementParameters::GetShared(); }},
      {503, [&] { return !null->SetSpareFlag(1); }},
      {510, [&] { return null->GetMovementMode() == 0; }},
      {517, [&] { return !null->IsAvoidanceEnabled(); }},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps one call's report from being counted for the next.
    AssertionCapture capture;
    EXPECT_TRUE(c.call()) << c.line;
    const std::vector<AssertionCapture::Report> reports = capture.Reports();
    ASSERT_EQ(reports.size(), 1u) << c.line;
    EXPECT_EQ(reports[0].m_file, "QXPathfinding\\IMovementState");
    EXPECT_EQ(reports[0].m_line, c.line);
    EXPECT_EQ(reports[0].m_message, "Movement Controller is using NULL Movement State");
  }
  AssertionCapture capture;
  EXPECT_EQ(null->GetMovementParameters()->GetSpeed(), 1.0f);
  // The base class asks the null state for its speed data, is refused and answers 0. With the
  // report from GetMovementParameters just before, that makes two.
  EXPECT_EQ(null->NormalizedToSpeed(1), 0);  // one report, from the speed data
  EXPECT_EQ(capture.Reports().size(), 2u);
}

}  // namespace
