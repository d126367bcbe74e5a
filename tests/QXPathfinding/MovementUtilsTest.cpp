/*
 * Checks the movement arithmetic against results that can be worked out by hand: speed
 * interpolation, braking and turning limits, headings and MovementVector. A small speed record
 * from Speeds() feeds the interpolation and turning checks. Captures count the assertion reports,
 * so calls expected to stay silent are checked as well as those that must complain.
 */
#include "QXPathfinding/MovementUtils.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "QXCore/AssertionCapture.h"
#include "QXPathfinding/MovementSpeedRecord.h"
#include "QXPathfinding/MovementVector.h"

namespace {

MovementSpeedRecord Speeds() {
  MovementSpeedRecord record;
  record.speed1 = 100;
  record.speed2 = 300;
  record.rotationSpeed1 = 1;
  record.rotationSpeed2 = 3;
  record.last = 8;
  return record;
}

TEST(MovementUtils, SpeedsInterpolateBetweenTheRecordsTwoSpeeds) {
  const MovementSpeedRecord record = Speeds();
  struct Case {
    // Up to 1 the factor scales the first speed, and from 1 to 2 it blends towards the second: 1.5
    // gives 200. Above 2 the second speed is scaled by factor - 1, so 3 gives 600, not the 500 of
    // a continued line. A negative factor keeps its sign in the rotation.
    float factor, speed, rotation;
  } const cases[] = {{0.5f, 50, 0.5f}, {1, 100, 1}, {1.5f, 200, 2}, {2, 300, 3}, {3, 600, 6}, {-1.5f, 150, -2}};
  for (const Case& c : cases) {
    // The speed column is compared for factors from zero up; the -1.5 row tests rotation.
    if (c.factor >= 0) {
      EXPECT_FLOAT_EQ(MovementUtils::InterpolateSpeed(c.factor, record), c.speed) << c.factor;
    }
    EXPECT_FLOAT_EQ(MovementUtils::InterpolateRotationSpeed(c.factor, record), c.rotation) << c.factor;
  }
  EXPECT_FLOAT_EQ(MovementUtils::ScaleSpeed2(2, record), 600);
  EXPECT_FLOAT_EQ(MovementUtils::HalfScaleLast(2, record), 8);
  EXPECT_FALSE(MovementUtils::AreAllPositive(record));
}

TEST(MovementUtils, DistancesTimesAndTurnsFollowTheirRates) {
  AssertionCapture capture;
  float distance = 0, time = 0;
  // Going from 100 to 300 at 100 takes 2 and covers the mean speed 200 times 2 = 400. The way back
  // needs the deceleration, which is 0, so both results become FLT_MAX and one report is made.
  MovementUtils::ComputeTransitionDistance(100, 300, 100, 0, distance, time);
  EXPECT_FLOAT_EQ(time, 2);
  EXPECT_FLOAT_EQ(distance, 400);
  MovementUtils::ComputeTransitionDistance(300, 100, 100, 0, distance, time);
  EXPECT_EQ(distance, FLT_MAX);
  EXPECT_EQ(time, FLT_MAX);
  EXPECT_EQ(capture.Count("Acceleration / Deceleration is 0, can't compute transition distance"), 1);
  // The outputs come as time, then distance, the reverse of ComputeTransitionDistance(). Stopping
  // from 100 at 50 takes 2 and covers 100 * 2 / 2 = 100.
  MovementUtils::ComputeStoppingDistance(100, 50, time, distance);
  EXPECT_FLOAT_EQ(time, 2);
  EXPECT_FLOAT_EQ(distance, 100);
  float speed = 0;
  // 200 is the square root of 100 * 100 + 2 * 100 * 150 = 40000.
  EXPECT_TRUE(MovementUtils::ComputeSpeedAfterDistance(100, 150, 100, time, speed));
  EXPECT_FLOAT_EQ(speed, 200);
  EXPECT_FALSE(MovementUtils::ComputeSpeedAfterDistance(4, 150, 100, time, speed));
  // Braking at 100 over 150 units to end at 100 starts from 200.
  EXPECT_TRUE(MovementUtils::ComputeSpeedToReach(100, 100, FLT_MAX, 100, 150, time, speed));
  EXPECT_FLOAT_EQ(speed, 200);
  struct Turn {
    float maximum, deceleration, radius, result;
  } const turns[] = {
      {500, 100, 1e6f, 500},    // no radius limit
      {500, 100, 1000, 500},    // the bend's limit (1000) is above
      {500, 4, 100, 0},         // no braking start speed
      {500, 100, 100, 200},     // braking from 200 over 150 ends at the limit 100
  };
  for (const Turn& t : turns) {
    EXPECT_FLOAT_EQ(MovementUtils::ComputeMaxSpeedForTurn(t.maximum, 1, 100, 1, t.deceleration, 150, t.radius),
                    t.result)
        << t.radius;
  }
  MovementSpeedRecord record = Speeds();
  // Straight ahead is reachable at any turn radius.
  EXPECT_TRUE(MovementUtils::CanReachByTurning({0, 0, 0}, {0, 50, 0}, 0, 1, record));
  record.rotationSpeed1 = 0.01f;  // turn radius 100
  // A right-hand turn of radius 100 is centred on (100, 0). The target (1, 5) is about 99.1 from
  // there, inside the circle, while (0, -50) below is about 111.8 away, outside it.
  EXPECT_FALSE(MovementUtils::CanReachByTurning({0, 0, 0}, {1, 5, 0}, 0, 1, record));
  EXPECT_TRUE(MovementUtils::CanReachByTurning({0, 0, 0}, {0, -50, 0}, 0, 1, record));
  // The one report is from the zero deceleration above; the false and 0 results add none.
  EXPECT_EQ(capture.Reports().size(), 1u);
}

TEST(MovementUtils, HeadingsAnglesAndVectors) {
  AssertionCapture capture;
  EXPECT_FLOAT_EQ(std::fabs(MovementUtils::GetHeadingDifference({0, 1, 0}, {0, -1, 0})), 3.14159265f);
  // The two headings lie on either side of the jump between +pi and -pi, so a plain subtraction
  // would be off by a full turn.
  EXPECT_NEAR(MovementUtils::GetHeadingDifference({0, -1, 0}, {-0.001f, -1, 0}), 0.001f, 1e-5f);
  struct Case {
    NiPoint2 a, b;
    // The rows fit angles counted counter-clockwise from +x over a full turn: (1, -0.1) is about
    // 354 degrees and exceeds the 90 of (0, 1). Equal angles are not greater.
    bool greater;
  } const cases[] = {{{0, 1}, {1, 0}, true}, {{1, -0.1f}, {0, 1}, true}, {{1, 0}, {1, 0}, false},
                     {{-1, -1}, {-1, 1}, true}, {{-1, 1}, {-1, -1}, false}};
  for (const Case& c : cases) EXPECT_EQ(MovementUtils::IsAngleGreater(c.a, c.b), c.greater) << c.a.x << c.a.y;
  MovementVector vector;
  // The height equals the horizontal length, the square root of 2, so slope and heading are both
  // 45 degrees.
  EXPECT_NEAR(vector.SetFromDirection({1, 1, std::sqrt(2.0f)}), 0.785398f, 1e-5f);
  EXPECT_NEAR(vector.m_angles.z, 0.785398f, 1e-5f);
  vector.SetSpeed({0, 0, 1.5707963f}, 10);
  NiPoint3 velocity;
  vector.GetVelocity(velocity);
  // Heading 0 is +y and grows towards +x, so a quarter turn puts the whole speed on x.
  EXPECT_NEAR(velocity.x, 10, 1e-4f);
  EXPECT_NEAR(velocity.y, 0, 1e-4f);
  EXPECT_TRUE(capture.Reports().empty());
  MovementVector unset;
  // Order matters: the speed is read before anything is set, and Validate() runs once -1 has been
  // stored.
  unset.GetSpeed();
  unset.SetSpeed({0, 0, 0}, -1);
  unset.Validate();
  EXPECT_EQ(capture.Count("MovementVector - uninitialized vector"), 1);
  EXPECT_EQ(capture.Count("MovementVector::SetSpeed() - negative speed"), 1);
  EXPECT_EQ(capture.Count("MovementVector - negative speed"), 1);
  NiPoint3 combined;
  MovementUtils::GetCombinedForward({0, 0, 0.5f}, {0, 0, 1.0f}, combined);
  EXPECT_NEAR(combined.x, std::sin(1.5f), 1e-5f);
  // With a zero second rotation the result must match GetForward() of the first, pitch included.
  MovementUtils::GetCombinedForward({0.3f, 0, 0.5f}, {0, 0, 0}, combined);
  NiPoint3 forward;
  MovementUtils::GetForward({0.3f, 0, 0.5f}, forward);
  EXPECT_NEAR(combined.z, forward.z, 1e-5f);
}

}  // namespace
