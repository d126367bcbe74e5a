/*
 * Checks how a face target turns its kind, point and heading into a pitch and a yaw, how it
 * decides that an actor already faces it, and which bytes it stores. One table goes through
 * ComputeFaceAngles, a second test compares headings across the wrap and saves and reloads the
 * target, and the last one feeds IsFacing angles too large or not numbers.
 */
#include "QXPathfinding/MovementFaceTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "MovementTestHost.h"
#include "NavmeshTestSupport.h"

namespace {

TEST(MovementFaceTarget, FaceAnglesFollowTheKind) {
  struct Case {
    uint32_t kind;
    NiPoint3 point;
    float heading;
    NiPoint3 expected;
  } const cases[] = {
      {MovementFaceTarget::kNone, {0, 0, 0}, 0, {0, 0, 0.5f}},
      {MovementFaceTarget::kHeading, {0, 0, 0}, 2.0f, {0, 0, 2.0f}},
      {MovementFaceTarget::kPointHeadingOnly, {10, 0, 60}, 0, {0, 0, 1.5707963f}},
      {MovementFaceTarget::kPoint, {0, 10, 60}, 0, {-0.7853982f, 0, 0}},  // above: looks up
      {MovementFaceTarget::kPoint, {0, 0, 50.05f}, 0, {0, 0, 0.5f}},       // too close to the eyes
      {MovementFaceTarget::kPoint, {0, 0, 80}, 0, {-1.5707963f, 0, 0}},
      {7, {10, 0, 0}, 0, {0, 0, 0.5f}},
  };
  for (const Case& c : cases) {
    MovementFaceTarget target;
    target.m_kind = c.kind;
    target.m_point = c.point;
    target.m_heading = c.heading;
    NiPoint3 out;
    // The actor stands at the origin, eyes 50 up, with angles (0.3, 0.1, 0.5), so a kept heading
    // shows as 0.5. For the point (0, 10, 60), 10 ahead and 10 above the eyes, x is -atan(10 / 10)
    // = -0.785.
    target.ComputeFaceAngles({0, 0, 0}, {0.3f, 0.1f, 0.5f}, 50, out);
    EXPECT_NEAR(out.x, c.expected.x, 1e-5f) << c.kind;
    EXPECT_EQ(out.y, 0) << c.kind;
    EXPECT_NEAR(out.z, c.expected.z, 1e-5f) << c.kind;
  }
}

TEST(MovementFaceTarget, FacingToleranceAndStreaming) {
  TestMovementState state;
  state.m_angles = {0, 0, 3.0f};
  MovementFaceTarget target;
  EXPECT_FALSE(target.IsSet());
  target.m_kind = MovementFaceTarget::kHeading;
  target.m_heading = -3.0f;  // 0.28 away across the wrap
  // The plain difference is 6.0, but the short way round is 2 pi - 6 = 0.283, which 0.3 accepts
  // and 0.25 refuses.
  target.m_tolerance = 0.3f;
  EXPECT_TRUE(target.IsSet());
  EXPECT_TRUE(target.IsFacing(state));
  target.m_tolerance = 0.25f;
  EXPECT_FALSE(target.IsFacing(state));

  MemoryStream stream;
  ASSERT_TRUE(target.Save(stream));
  const uint32_t kind = 1;
  // The point was never set, so its three FLT_MAX defaults sit between heading and tolerance: 4 +
  // 20 = 24 bytes.
  const float rest[5] = {-3.0f, FLT_MAX, FLT_MAX, FLT_MAX, 0.25f};
  std::string expected(reinterpret_cast<const char*>(&kind), 4);
  expected.append(reinterpret_cast<const char*>(rest), sizeof rest);
  EXPECT_EQ(stream.m_bytes, expected);
  MovementFaceTarget loaded;
  ASSERT_TRUE(loaded.Load(stream));
  EXPECT_EQ(loaded.m_kind, 1u);
  EXPECT_EQ(loaded.m_tolerance, 0.25f);
}

TEST(MovementFaceTarget, AHugeOrMissingHeadingAnswersAtOnce) {
  TestMovementState state;
  MovementFaceTarget target;
  target.m_kind = MovementFaceTarget::kHeading;
  target.m_tolerance = 0.3f;
  struct Case {
    float actor, heading;
    bool facing;
  };
  // FLT_MAX and its kin: a turn of 2 pi no longer changes such a float.
  const Case cases[] = {{-FLT_MAX, 0.0f, false}, {0.0f, FLT_MAX, false}, {NAN, 0.0f, false},
                        {0.1f + 8.0f * 3.14159265f, 0.0f, true}};
  // The last row is 0.1 past four full turns, so it must reduce to 0.1 and pass the 0.3 tolerance.
  for (const Case& c : cases) {
    state.m_angles = {0, 0, c.actor};
    target.m_heading = c.heading;
    EXPECT_EQ(target.IsFacing(state), c.facing) << c.actor << " " << c.heading;
  }
}

}  // namespace
