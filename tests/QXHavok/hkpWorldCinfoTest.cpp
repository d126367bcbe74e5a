// A kit world honours its construction info over Bullet: continuous
// simulation sweeps fast bodies, the collision tolerance is the contact
// distance, a body leaving the broad phase stays in the world, and setting
// a body's transform wakes it only when the info says so. Each body's
// contacts are the world's contacts it takes part in.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "Platform/Havok/hkpRigidBody.h"
#include "Platform/Havok/hkpWorld.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxSphereShape.h"

namespace {

// One frame at 60 Hz. The speeds below are picked against it: 120 m/s covers 2 m in a step, and 30
// m/s over 60 steps covers 30 m.
constexpr float kStep = 1.0f / 60.0f;

// The caller owns the body. The tests declare their bodies after the world, so the bodies are
// destroyed before it; that is why each test takes them out of the world before it ends.
std::unique_ptr<hkpRigidBody> MakeBody(const std::shared_ptr<hkpShape>& shape, hkpMotionType motion, const hkVector4& at,
                                       const hkVector4& velocity = {}) {
  return std::make_unique<hkpRigidBody>(PhysicsTest::BodyInfo(shape, motion, at, velocity));
}

// Without gravity a body moves only by the velocity it was given, so the expected positions can be
// worked out by hand.
hkpWorldCinfo WeightlessInfo(hkpWorldCinfo::SimulationType type) {
  hkpWorldCinfo info;
  info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
  info.m_simulationType = type;
  return info;
}

}  // namespace

TEST(hkpWorldCinfo, OnlyContinuousAndMultithreadedWorldsStopAFastSmallBodyAtAThinFloor) {
  struct Case {
    hkpWorldCinfo::SimulationType type;
    bool stopped;
  };
  const Case cases[] = {
      {hkpWorldCinfo::SIMULATION_TYPE_DISCRETE, false},
      {hkpWorldCinfo::SIMULATION_TYPE_CONTINUOUS, true},
      {hkpWorldCinfo::SIMULATION_TYPE_MULTITHREADED, true},
  };
  // The sizes are half extents: this floor reaches from z = -0.01 to 0.01, and the pebble is 0.1 m
  // across. With 2 m a step, the pebble's places before and after the first step, z = 1 and z =
  // -1, both lie clear of the floor, so only a sweep between them can find the hit.
  NiPointer<phxBoxShape> floorShape = new phxBoxShape({5.0f, 5.0f, 0.01f, 0.0f}, 0.0f);
  NiPointer<phxBoxShape> pebbleShape = new phxBoxShape({0.05f, 0.05f, 0.05f, 0.0f}, 0.0f);
  for (const Case& test : cases) {
    SCOPED_TRACE(int(test.type));
    hkpWorld world(WeightlessInfo(test.type));
    EXPECT_EQ(world.getSimulationType(), test.type);
    auto floor = MakeBody(floorShape->GetShape(), hkpMotionType::MOTION_FIXED, {});
    // Two metres a step: from 1 m above, the first step ends 1 m below the floor.
    auto pebble = MakeBody(pebbleShape->GetShape(), hkpMotionType::MOTION_DYNAMIC, {0.0f, 0.0f, 1.0f, 0.0f},
                           {0.0f, 0.0f, -120.0f, 0.0f});
    world.markForWrite();
    world.addEntity(floor.get());
    world.addEntity(pebble.get());
    for (int i = 0; i < 3; ++i) world.stepFixed(kStep);
    const float z = pebble->getPosition().z;
    if (test.stopped) {
      // Any place above the middle of the floor counts as stopped; whether the pebble rests there
      // or bounces is left open.
      EXPECT_GT(z, 0.0f);
    } else {
      // Unhindered, three steps of 2 m take the pebble from 1 to -5, so -1 leaves a wide margin.
      EXPECT_LT(z, -1.0f);
    }
    world.removeEntity(pebble.get());
    world.removeEntity(floor.get());
    world.unmarkForWrite();
  }
}

TEST(hkpWorldCinfo, TheCollisionToleranceIsTheDistanceWithinWhichBodiesGetContactPoints) {
  struct Case {
    float tolerance;
    bool touching;
  };
  // A sphere 0.08 above a box.
  const Case cases[] = {{0.1f, true}, {0.05f, false}};
  // The box's top is at z = 0.5 and the ball's lowest point at 1.08 - 0.5 = 0.58. The gap of 0.08
  // lies between the two tolerances, so only the larger one reaches across it.
  NiPointer<phxBoxShape> boxShape = new phxBoxShape({1.0f, 1.0f, 0.5f, 0.0f}, 0.0f);
  NiPointer<phxSphereShape> ballShape = new phxSphereShape(0.5f, false);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.tolerance);
    hkpWorldCinfo info = WeightlessInfo(hkpWorldCinfo::SIMULATION_TYPE_DISCRETE);
    info.m_collisionTolerance = test.tolerance;
    hkpWorld world(info);
    EXPECT_FLOAT_EQ(world.getCollisionTolerance(), test.tolerance);
    auto box = MakeBody(boxShape->GetShape(), hkpMotionType::MOTION_FIXED, {});
    auto ball = MakeBody(ballShape->GetShape(), hkpMotionType::MOTION_DYNAMIC, {0.0f, 0.0f, 1.08f, 0.0f});
    world.markForWrite();
    world.addEntity(box.get());
    world.addEntity(ball.get());
    hkpEntity* bodies[] = {box.get(), ball.get()};
    // The contacts are asked for directly, without a step, so the gap is still exactly the one the
    // bodies were placed with.
    world.findInitialContactPoints(bodies, 2);
    std::vector<hkpWorld::EntityContact> contacts;
    world.getContacts(ball.get(), contacts);
    // A pair that is listed but has no points counts as not touching, the same as no entry at all.
    const bool touching = !contacts.empty() && contacts[0].m_numPoints > 0;
    EXPECT_EQ(touching, test.touching);
    world.removeEntity(ball.get());
    world.removeEntity(box.get());
    world.unmarkForWrite();
  }
}

TEST(hkpWorldCinfo, EachBodysContactsAreThoseItTakesPartInAndGoWithABodyThatLeaves) {
  // Three balls in a touching row on a floor, a fourth ball far off.
  hkpWorld world(WeightlessInfo(hkpWorldCinfo::SIMULATION_TYPE_DISCRETE));
  NiPointer<phxBoxShape> floorShape = new phxBoxShape({10.0f, 10.0f, 0.5f, 0.0f}, 0.0f);
  NiPointer<phxSphereShape> ballShape = new phxSphereShape(0.5f, false);
  auto floor = MakeBody(floorShape->GetShape(), hkpMotionType::MOTION_FIXED, {});
  std::vector<std::unique_ptr<hkpRigidBody>> balls;
  // Neighbours in the row are 0.99 apart with radius 0.5, so they overlap by 0.01, while the two
  // end balls are 1.98 apart and do not meet. At z = 0.99 each ball of the row also dips 0.01 into
  // the floor, whose top is at 0.5. The fourth ball hangs 2 m above the floor.
  for (const float x : {-0.99f, 0.0f, 0.99f, 8.0f})
    balls.push_back(MakeBody(ballShape->GetShape(), hkpMotionType::MOTION_DYNAMIC, {x, 0.0f, x < 5.0f ? 0.99f : 3.0f, 0.0f}));
  world.markForWrite();
  std::vector<hkpEntity*> all = {floor.get()};
  for (const auto& ball : balls) all.push_back(ball.get());
  for (hkpEntity* entity : all) world.addEntity(entity);
  world.findInitialContactPoints(all.data(), int(all.size()));
  // Collects the other body of every contact that has points. A multiset keeps duplicates, so a
  // contact reported twice fails the comparison instead of vanishing in it.
  const auto others = [&world](const hkpEntity* entity) {
    std::vector<hkpWorld::EntityContact> contacts = {hkpWorld::EntityContact{}};  // what was there stays
    world.getContacts(entity, contacts);
    std::multiset<const hkpEntity*> found;
    // Starts at 1 to pass over the entry put in beforehand.
    for (size_t i = 1; i < contacts.size(); ++i)
      if (contacts[i].m_numPoints > 0) found.insert(contacts[i].m_other);
    // The entry put in beforehand has no other body. Finding it still in front shows that
    // getContacts adds to the list and does not clear it.
    EXPECT_EQ(contacts[0].m_other, nullptr);
    return found;
  };
  struct Case {
    const hkpEntity* body;
    std::multiset<const hkpEntity*> expected;
  };
  const Case before[] = {{floor.get(), {balls[0].get(), balls[1].get(), balls[2].get()}},
                         {balls[0].get(), {floor.get(), balls[1].get()}},
                         {balls[1].get(), {floor.get(), balls[0].get(), balls[2].get()}},
                         {balls[2].get(), {floor.get(), balls[1].get()}},
                         {balls[3].get(), {}}};
  for (const Case& test : before) EXPECT_EQ(others(test.body), test.expected);
  // The middle ball leaves: nobody keeps a contact with it, and it has none.
  world.removeEntity(balls[1].get());
  // No step and no new contact search runs after the removal, so these lists show what
  // removeEntity itself did. The departed ball is asked as well, though it is in no world by now.
  const Case after[] = {{floor.get(), {balls[0].get(), balls[2].get()}},
                        {balls[0].get(), {floor.get()}},
                        {balls[1].get(), {}},
                        {balls[2].get(), {floor.get()}}};
  for (const Case& test : after) EXPECT_EQ(others(test.body), test.expected);
  // This passes over the middle ball too, which has already left, so the loop relies on
  // removeEntity accepting a body that is not in the world.
  for (hkpEntity* entity : all) world.removeEntity(entity);
  world.unmarkForWrite();
}

TEST(hkpWorldCinfo, ABodyLeavingTheBroadPhaseStaysInTheWorldAndMovesOn) {
  hkpWorldCinfo info = WeightlessInfo(hkpWorldCinfo::SIMULATION_TYPE_CONTINUOUS);
  // The body starts at x = 4 and ends at 34, which is outside whether 10 is taken as the full
  // width or as the reach to each side.
  info.m_broadPhaseWorldSize = 10.0f;
  info.m_broadPhaseBorderBehaviour = hkpWorldCinfo::BROADPHASE_BORDER_DO_NOTHING;
  hkpWorld world(info);
  EXPECT_EQ(world.getCinfo().m_broadPhaseBorderBehaviour, hkpWorldCinfo::BROADPHASE_BORDER_DO_NOTHING);
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  auto body = MakeBody(shape->GetShape(), hkpMotionType::MOTION_DYNAMIC, {4.0f, 0.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f, 0.0f});
  world.markForWrite();
  world.addEntity(body.get());
  // Sixty steps of 1/60 s make one second.
  for (int i = 0; i < 60; ++i) world.stepFixed(kStep);
  EXPECT_TRUE(world.hasEntity(body.get()));
  EXPECT_EQ(body->getWorld(), &world);
  // 4 + 30 × 1 = 34. A body stopped, frozen or slowed at the border would fall well short; the
  // 0.01 only takes up rounding.
  EXPECT_NEAR(body->getPosition().x, 34.0f, 0.01f);
  world.removeEntity(body.get());
  world.unmarkForWrite();
}

TEST(hkpWorldCinfo, SettingASleepingBodysTransformWakesItOnlyWhenTheInfoAsks) {
  struct Case {
    bool activate;
  };
  const Case cases[] = {{false}, {true}};
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.activate);
    // Gravity keeps its default here, unlike in the other tests, so a woken body is free to fall.
    // That is why z is checked only for the sleeping one.
    hkpWorldCinfo info;
    info.m_shouldActivateOnRigidBodyTransformChange = test.activate;
    hkpWorld world(info);
    auto body = MakeBody(shape->GetShape(), hkpMotionType::MOTION_DYNAMIC, {0.0f, 0.0f, 5.0f, 0.0f});
    world.markForWrite();
    // The body has to enter asleep: otherwise its being active later would say nothing about
    // setTransform.
    world.addEntity(body.get(), HK_ENTITY_ACTIVATION_DO_NOT_ACTIVATE);
    ASSERT_FALSE(body->isActive());
    hkTransform moved = body->getTransform();
    moved.m_translation = {3.0f, 0.0f, 5.0f, 0.0f};
    body->setTransform(moved);
    EXPECT_EQ(body->isActive(), test.activate);
    // Sends a woken body back to sleep, so that setPosition is tried from the same starting point
    // as setTransform was. In the other case the body is still asleep.
    body->requestDeactivation();
    body->setPosition({6.0f, 0.0f, 5.0f, 0.0f});
    EXPECT_EQ(body->isActive(), test.activate);
    // Asleep, it stays where it was put while the world steps.
    world.stepFixed(kStep);
    if (!test.activate) {
      EXPECT_FLOAT_EQ(body->getPosition().z, 5.0f);
    }
    // This holds awake or asleep, as the body was given no sideways velocity.
    EXPECT_FLOAT_EQ(body->getPosition().x, 6.0f);
    world.removeEntity(body.get());
    world.unmarkForWrite();
  }
}
