/*
 * Moves a point at constant velocity against polygons, open chains and circles, and checks when it
 * enters and leaves the blocked area. The intersection calls return true when the way is free and
 * write the two times through references, with FLT_MAX and -FLT_MAX as marks for no time. A
 * shape's blocked side follows from the order of its vertices, so the same corners listed the
 * other way round give a different answer. Malformed shapes are covered too, some reported and
 * some simply free.
 */
#include "QXPathfinding/VelocityObstacle.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <initializer_list>

#include "QXCore/AssertionCapture.h"

namespace {

VelocityObstacle Make(int32_t type, std::initializer_list<NiPoint3> vertices) {
  VelocityObstacle obstacle;
  obstacle.m_type = type;
  obstacle.m_referenceA = {0, 0, 0};
  obstacle.m_referenceB = {100, 37, 0};
  for (const NiPoint3& v : vertices) obstacle.m_vertices.Add(v);
  return obstacle;
}

// Exactly for the no-time marks, else to a relative 1e-5.
void ExpectTime(float actual, float expected) {
  // The marks need an exact comparison: for -FLT_MAX the tolerance below would be negative and
  // fail even equal values. For an ordinary time such as 45.45 it is about 0.00046.
  if (expected == FLT_MAX || expected == -FLT_MAX) {
    EXPECT_EQ(actual, expected);
  } else {
    EXPECT_NEAR(actual, expected, 1e-5f * (1 + expected));
  }
}

// Clockwise, so that its outside is left of every edge.
VelocityObstacle Square() {
  // The first corner is repeated at the end, so five vertices give the four edges.
  return Make(VelocityObstacle::kClosedPolygon, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}});
}

TEST(VelocityObstacle, PolygonsAndChainsAnswerEntryAndExitTimes) {
  const VelocityObstacle square = Square();
  const VelocityObstacle chain = Make(VelocityObstacle::kOpenChain, {{0, 0, 0}, {10, 0, 0}});
  // Times are distance over speed: from x = -5 at speed 20 the square's sides at 0 and 10 are
  // crossed at 5/20 = 0.25 and 15/20 = 0.75. The chain runs along +x, so its free side is y > 0; a
  // point that crosses to the other side never leaves, and its exit is FLT_MAX. A standing point
  // on free ground gets FLT_MAX twice, one moving away gets -FLT_MAX as its exit.
  struct Case {
    const VelocityObstacle* obstacle;
    NiPoint3 position, velocity;
    bool free;
    float entry, exit;
  } const cases[] = {
      {&square, {5, 5, 0}, {0, 0, 0}, false, 0, FLT_MAX},
      {&square, {-5, 5, 0}, {20, 0, 0}, false, 0.25f, 0.75f},
      {&square, {-5, 5, 0}, {-20, 0, 0}, true, FLT_MAX, -FLT_MAX},
      {&square, {5, 5, 0}, {0.09f, 0, 5}, false, 0, FLT_MAX},  // standing: the height is ignored
      {&square, {5, 5, 0}, {0.11f, 0, 0}, false, 0, 5 / 0.11f},
      {&square, {-5, 5, 0}, {0.09f, 0, 0}, true, FLT_MAX, FLT_MAX},
      {&chain, {5, 5, 0}, {0, 0, 0}, true, FLT_MAX, FLT_MAX},
      {&chain, {5, 5, 0}, {20, 0, 0}, true, FLT_MAX, -FLT_MAX},
      {&chain, {5, -5, 0}, {0, 0, 0}, false, 0, FLT_MAX},
      {&chain, {5, 5, 0}, {0, -20, 0}, false, 0.25f, FLT_MAX},
      {&chain, {5, -5, 0}, {0, 20, 0}, false, 0, 0.25f},
  };
  for (const Case& c : cases) {
    AssertionCapture capture;
    // No case expects 1, so a time that is left unwritten fails the check.
    float entry = 1, exit = 1;
    EXPECT_EQ(c.obstacle->IntersectVelocity(c.position, c.velocity, entry, exit), c.free)
        << c.position.x << "," << c.position.y << " " << c.velocity.x << "," << c.velocity.y;
    ExpectTime(entry, c.entry);
    ExpectTime(exit, c.exit);
    EXPECT_TRUE(capture.Reports().empty());
  }
  EXPECT_TRUE(square.ContainsPoint({5, 5, 0}));
  EXPECT_FALSE(square.ContainsPoint({15, 5, 0}));
  EXPECT_FALSE(chain.ContainsPoint({5, 5, 0}));
}

TEST(VelocityObstacle, BadShapesAreReportedOrFree) {
  AssertionCapture capture;
  float entry, exit;
  // Counter-clockwise: crossing it in gives the wrong signs.
  const VelocityObstacle wrongWay =
      Make(VelocityObstacle::kClosedPolygon, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  EXPECT_FALSE(wrongWay.IntersectVelocity({-5, 5, 0}, {20, 0, 0}, entry, exit));
  EXPECT_EQ(capture.Count("Closed polygon - incorrect intersection signs"), 1);
  VelocityObstacle invalid = Square();
  invalid.m_type = 2;
  EXPECT_TRUE(invalid.IntersectVelocity({5, 5, 0}, {0, 0, 0}, entry, exit));
  EXPECT_EQ(capture.Count("Invalid or unhandled polygon type for intersection test"), 1);
  // The total proves that neither shape raised a second report of another kind.
  EXPECT_EQ(capture.Reports().size(), 2u);
  // Too few vertices: nothing is contained, nothing blocks.
  const VelocityObstacle line = Make(VelocityObstacle::kClosedPolygon, {{0, 0, 0}, {0, 10, 0}});
  EXPECT_FALSE(line.ContainsPoint({-1, 5, 0}));
  EXPECT_TRUE(line.IntersectVelocity({-1, 5, 0}, {0, 0, 0}, entry, exit));
  // The path would cross the segment at x = 0 after 0.25, yet two vertices enclose no area and do
  // not block it.
  EXPECT_TRUE(line.IntersectVelocity({-5, 5, 0}, {20, 0, 0}, entry, exit));
  const VelocityObstacle point = Make(VelocityObstacle::kOpenChain, {{0, 0, 0}});
  EXPECT_TRUE(point.IsOnFreeSide({0, -5, 0}));
  EXPECT_TRUE(point.IntersectVelocity({0, -5, 0}, {0, 0, 0}, entry, exit));
  const VelocityObstacle empty = Make(VelocityObstacle::kOpenChain, {});
  EXPECT_TRUE(empty.IntersectVelocity({0, -5, 0}, {0, 20, 0}, entry, exit));
  EXPECT_EQ(capture.Reports().size(), 2u);
}

TEST(VelocityObstacle, MovingCirclesAndHalfAngles) {
  MovementMovingCircle circle;
  // The two radii add up, 0.4 + 0.6 = 1, so the other body can be treated as a point.
  EXPECT_TRUE(VelocityObstacle::MakeMovingCircle(0.4f, {0, 0, 0}, 0.6f, {0, 0, 0}, circle));
  EXPECT_FLOAT_EQ(circle.radius, 1);
  // From x = -5 at speed 10 the circle of radius 1 is met at 4/10 = 0.4 and left at 6/10 = 0.6.
  // Starting inside at 0.5, the entry is 0 and the exit 0.5/10 = 0.05. The path at y = 5 passes
  // outside the radius.
  struct Case {
    NiPoint3 position, velocity;
    bool free;
    float entry, exit;
  } const cases[] = {
      {{-5, 0, 0}, {10, 0, 0}, false, 0.4f, 0.6f},
      {{5, 0, 0}, {10, 0, 0}, true, FLT_MAX, FLT_MAX},  // the contact lies behind
      {{-5, 5, 0}, {10, 0, 0}, true, FLT_MAX, FLT_MAX},
      {{0.5f, 0, 0}, {10, 0, 0}, false, 0, 0.05f},
      {{0.5f, 0, 0}, {0, 0, 0}, false, 0, FLT_MAX},
      {{5, 0, 0}, {0, 0.09f, 0}, false, FLT_MAX, FLT_MAX},
  };
  for (const Case& c : cases) {
    float entry = 1, exit = 1;
    EXPECT_EQ(VelocityObstacle::CircleCollisionTime(circle, c.position, c.velocity, entry, exit), c.free);
    // Neighbouring floats at FLT_MAX lie far more than 1e-5 apart, so for that mark this demands
    // equality.
    EXPECT_NEAR(entry, c.entry, 1e-5f) << c.position.x;
    EXPECT_NEAR(exit, c.exit, 1e-5f) << c.position.x;
  }
  struct Half {
    float x, y, hx, hy;
  } const halves[] = {{0, 1, 0.70710678f, 0.70710678f}, {1, 0, 1, 0}, {-1, 0, 0, 0}, {0, -1, 0.70710678f, -0.70710678f}};
  for (const Half& h : halves) {
    // The direction is halved in place, hence the copies: (0, 1) at 90 degrees becomes 45 degrees,
    // and (0, -1) at -90 becomes -45.
    float x = h.x, y = h.y;
    VelocityObstacle::HalfAngleDirection(x, y);
    EXPECT_NEAR(x, h.hx, 2e-3f) << h.x << "," << h.y;
    EXPECT_NEAR(y, h.hy, 2e-3f) << h.x << "," << h.y;
  }
}

}  // namespace
