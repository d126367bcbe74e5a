/*
 * Checks when an actor at the origin first meets moving circles or a fixed wall. Obstacles are
 * written as literals, copied into QXTArray and handed to the MovementTimeOfImpact queries, which
 * return a yes or no and write the time through their last argument. Expected times are distance
 * divided by closing speed.
 */
#include "QXPathfinding/MovementTimeOfImpact.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

QXTArray<MovementMovingCircle> Circles(const std::vector<MovementMovingCircle>& circles) {
  QXTArray<MovementMovingCircle> out;
  for (const MovementMovingCircle& circle : circles) out.Add(circle);
  return out;
}

TEST(MovementTimeOfImpact, TheEarliestMovingObstacleDecides) {
  struct Case {
    std::vector<MovementMovingCircle> obstacles;
    bool skipSlow, hit;
    float time;
  };
  // The actor moves at 20 along +Y with no size added, so near is hit after (10 - 1) / 20 = 0.45.
  const MovementMovingCircle near{{0, 10, 0}, 1, {0, 0, 0}};
  const MovementMovingCircle far{{0, 20, 0}, 1, {0, 0, 0}};
  const MovementMovingCircle fast{{0, 20, 0}, 1, {0, -10, 0}};   // comes towards the actor
  const MovementMovingCircle behind{{0, -10, 0}, 1, {0, 0, 0}};
  const MovementMovingCircle touching{{0, 0.5f, 0}, 1, {0, 0, 0}};
  const MovementMovingCircle leaving{{0, -0.5f, 0}, 1, {0, 0, 0}};
  // With skipSlow, near is left out although its 0.45 would come before the 19 / (20 + 10), about
  // 0.63, of fast.
  const std::vector<Case> cases = {
      {{}, false, false, FLT_MAX},
      {{far, near}, false, true, 0.45f},
      {{far, near}, true, false, FLT_MAX},  // both slow
      {{fast, near}, true, true, 19.0f / 30},
      {{behind}, false, false, FLT_MAX},
      {{touching, near}, false, true, 0},  // under way and closing in
      {{leaving}, false, false, FLT_MAX},  // under way but moving apart
  };
  for (const Case& c : cases) {
    float time = -1;
    EXPECT_EQ(MovementTimeOfImpact::AgainstMovingObstacles(Circles(c.obstacles), {0, 0, 0}, {0, 20, 0}, c.skipSlow,
                                                           time),
              c.hit);
    if (c.hit) EXPECT_NEAR(time, c.time, 1e-5f);
  }
}

TEST(MovementTimeOfImpact, StaticObstaclesAreClearBeyondTheHorizon) {
  QXTArray<VelocityObstacle> statics;
  VelocityObstacle wall;
  wall.m_type = VelocityObstacle::kOpenChain;
  wall.m_vertices.Add({10, 10, 0});
  wall.m_vertices.Add({-10, 10, 0});  // blocked side towards +Y
  statics.Add(wall);
  float time = -1;
  // The wall is 10 away at speed 20, so its time of 0.5 falls inside a horizon of 1 but outside
  // 0.4.
  EXPECT_FALSE(MovementTimeOfImpact::IsClearOfStaticObstacles(statics, {0, 0, 0}, {0, 20, 0}, 1, time));
  EXPECT_NEAR(time, 0.5f, 1e-5f);
  EXPECT_TRUE(MovementTimeOfImpact::IsClearOfStaticObstacles(statics, {0, 0, 0}, {0, 20, 0}, 0.4f, time));
  EXPECT_TRUE(MovementTimeOfImpact::IsClearOfStaticObstacles(statics, {0, 0, 0}, {0, -20, 0}, 1, time));
}

}  // namespace
