// Picks through a physics world: the nearest body the ray's filter info may
// meet, the ray vector, the pick-time limit; and the mouse spring that drags
// a dynamic body and is refused for a massless one.

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkpAllRayHitCollector.h"
#include "Platform/Havok/hkpClosestRayHitCollector.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxMouseSpringAction.h"
#include "QXHavok/phxWorld.h"

namespace {

// Casts rays and drags bodies in a world without gravity, where a dynamic unit cube sits at z = 3
// and a fixed one at z = 8, so a ray up from the origin meets faces at 2.5 and 7.5. Expected
// fractions are the distance to the face over the ray's length. Where a call takes world units,
// physics units are multiplied by 69.99125. The pick settings, the update callback and the
// thread's sync mode outlive a single world, so they are put back after use. The last test steps
// worlds of its own to see when a node follows its body.
NiPointer<phxCollisionObject> PickTestBox(phxWorld* world, hkpMotionType type, float mass, const hkVector4& at) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = type;
  info.m_mass = mass;
  info.m_position = at;
  NiPointer<phxCollisionObject> object = new phxCollisionObject(new phxRigidBody(info));
  world->AddObject(object);
  return object;
}

class phxWorldPick : public ::testing::Test {
 protected:
  // The settings are saved before a test can lower m_maxPickTime, and TearDown restores them from
  // this copy. The far box has mass 0, which also makes it the body the mouse spring must refuse.
  void SetUp() override {
    phxWorld::InitPhysics();
    m_settings = PhysicsGlue::GetSettings();
    hkpWorldCinfo info;
    info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
    m_world = new phxWorld(info);
    m_near = PickTestBox(m_world, hkpMotionType::MOTION_DYNAMIC, 5.0f, {0.0f, 0.0f, 3.0f, 0.0f});
    m_far = PickTestBox(m_world, hkpMotionType::MOTION_FIXED, 0.0f, {0.0f, 0.0f, 8.0f, 0.0f});
  }
  void TearDown() override {
    PhysicsGlue::SetSettings(m_settings);
    phxWorld::SetUnlimitedPicking(false);
  }
  phxPickData RayUp(float length) {
    phxPickData pick;
    pick.m_from = {0.0f, 0.0f, 0.0f, 0.0f};
    pick.m_to = {0.0f, 0.0f, length, 0.0f};
    pick.m_filterInfo = 0;
    return pick;
  }
  PhysicsGlue::Settings m_settings;
  phxWorldPtr m_world;
  NiPointer<phxCollisionObject> m_near;
  NiPointer<phxCollisionObject> m_far;
};

TEST_F(phxWorldPick, APickFindsTheNearestBodyAndARayVectorReplacesTheEnd) {
  struct Case {
    const char* name;
    float length;
    hkVector4 rayVector;
    bool hit;
    float fraction;
  };
  const Case cases[] = {
      {"to the near box", 10.0f, {0, 0, 0, 0}, true, 0.25f},
      {"short of both", 2.0f, {0, 0, 0, 0}, false, 1.0f},
      {"tiny vector keeps the end", 10.0f, {0, 0, 0.0005f, 0}, true, 0.25f},
      {"vector of 2 ends short", 10.0f, {0, 0, 2.0f, 0}, false, 1.0f},
      {"vector of 5 reaches", 1.0f, {0, 0, 5.0f, 0}, true, 0.5f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    phxPickData pick = RayUp(test.length);
    // A ray vector counts from m_from and takes the place of m_to: 5 along z overrides a length of
    // 1 and gives 2.5 / 5 = 0.5, while 2 stops before the face at 2.5. At 0.0005 it is too short
    // to count and the end point stays in force.
    pick.m_rayVector = test.rayVector;
    EXPECT_EQ(m_world->PickObject(pick), test.hit);
    EXPECT_NEAR(pick.m_hitFraction, test.fraction, 1e-4);
    EXPECT_FALSE(pick.m_refused);
    if (test.hit) {
      EXPECT_EQ(pick.m_rootCollidable, m_near->GetRigidBody()->GetBody());
      EXPECT_EQ(m_world->FindObjectFor(pick.m_rootCollidable), m_near);
      EXPECT_NEAR(pick.m_normal.z, -1.0f, 1e-4);
    } else {
      EXPECT_EQ(pick.m_rootCollidable, nullptr);
    }
  }
  // The nearest first in an all-hits collector.
  hkpAllRayHitCollector collector;
  phxPickData pick = RayUp(20.0f);
  pick.m_allHitsCollector = &collector;
  EXPECT_TRUE(m_world->PickObject(pick));
  ASSERT_GE(collector.getHits().size(), 2u);
  EXPECT_EQ(collector.getHits().front().m_entity, m_near->GetRigidBody()->GetBody());
  EXPECT_EQ(collector.getHits().back().m_entity, m_far->GetRigidBody()->GetBody());
  // A closest-hit collector holds the near box only, and is emptied by a pick that meets nothing.
  hkpClosestRayHitCollector closest;
  phxPickData nearest = RayUp(20.0f);
  nearest.m_closestHitCollector = &closest;
  EXPECT_TRUE(m_world->PickObject(nearest));
  ASSERT_TRUE(closest.hasHit());
  EXPECT_EQ(closest.getHit().m_entity, m_near->GetRigidBody()->GetBody());
  EXPECT_NEAR(closest.getHit().m_fraction, 0.125f, 1e-4);
  EXPECT_EQ(nearest.m_rootCollidable, m_near->GetRigidBody()->GetBody());
  phxPickData miss = RayUp(2.0f);
  // The collector still holds the previous hit, so finding it empty afterwards shows that the pick
  // reset it.
  miss.m_closestHitCollector = &closest;
  EXPECT_FALSE(m_world->PickObject(miss));
  EXPECT_FALSE(closest.hasHit());
}

TEST_F(phxWorldPick, APickWithNoPickTimeLeftIsRefusedAndReportsNoHit) {
  PhysicsGlue::Settings settings = m_settings;
  settings.m_maxPickTime = 0.0f;
  PhysicsGlue::SetSettings(settings);
  phxPickData pick = RayUp(10.0f);
  // Starts at a value other than the expected one, so the 1 read below must have been written by
  // the refused pick.
  pick.m_hitFraction = 0.5f;
  EXPECT_FALSE(m_world->PickObject(pick));
  EXPECT_TRUE(pick.m_refused);
  EXPECT_FLOAT_EQ(pick.m_hitFraction, 1.0f);
  EXPECT_EQ(pick.m_rootCollidable, nullptr);
  // The limit is still 0 here; the flag alone lets the next pick through.
  phxWorld::SetUnlimitedPicking(true);
  phxPickData unlimited = RayUp(10.0f);
  EXPECT_TRUE(m_world->PickObject(unlimited));
  EXPECT_FALSE(unlimited.m_refused);
}

TEST_F(phxWorldPick, AClosestRayIsCastWithoutPickTimeAndAnswersTheFractionAndLayerOfTheHit) {
  PhysicsGlue::Settings settings = m_settings;
  settings.m_maxPickTime = 0.0f;
  PhysicsGlue::SetSettings(settings);
  // Its lower face is at z = 1, in front of the near box, so a ray of 10 units answers 1 / 10 =
  // 0.1 with layer 5.
  NiPointer<phxRigidBody> layered = PhysicsTest::UnitBox(hkpMotionType::MOTION_FIXED, {0.0f, 0.0f, 1.5f, 0.0f}, {}, 5);
  // The body goes straight into the kit world without a collision object, so the test takes the
  // write lock itself and removes the body by hand at the end.
  m_world->LockForWrite();
  m_world->GetWorld()->addEntity(layered->GetBody());
  m_world->UnlockWrite();
  const float unit = 69.99125f;  // world units per physics unit
  float fraction = -1.0f;
  uint32_t layer = 99;
  ASSERT_TRUE(m_world->CastClosestRay({0, 0, 0}, {0, 0, 10.0f * unit}, 0, fraction, layer));
  EXPECT_NEAR(fraction, 0.1f, 0.001f);
  EXPECT_EQ(layer, 5u);
  EXPECT_FALSE(m_world->CastClosestRay({0, 0, 0}, {0, 0, 0.5f * unit}, 0, fraction, layer));
  EXPECT_NEAR(fraction, 0.1f, 0.001f);  // untouched by a miss
  m_world->LockForWrite();
  m_world->GetWorld()->removeEntity(layered->GetBody());
  m_world->UnlockWrite();
}

TEST_F(phxWorldPick, TheMouseSpringDragsADynamicBodyAndIsRefusedOnAMasslessOne) {
  EXPECT_EQ(m_world->AddMouseSpring(nullptr, NiPoint3(0, 0, 0), 0.5f, 0.3f, 0.95f, 250.0f), nullptr);
  EXPECT_EQ(m_world->AddMouseSpring(m_far->GetRigidBody()->GetBody(), NiPoint3(0, 0, 8.0f * 69.99125f), 0.98f,
                                    0.3f, 0.9f, 1000.0f),
            nullptr);
  // Held on its top face, then pulled 2 metres along x.
  hkpRigidBody* body = m_near->GetRigidBody()->GetBody();
  // The grab point is in world units: z = 3.5 is the centre at 3 plus the half extent, hence 0.5
  // in the body's own frame.
  NiPointer<phxMouseSpringAction> spring =
      m_world->AddMouseSpring(body, NiPoint3(0.0f, 0.0f, 3.5f * 69.99125f), 0.98f, 0.3f, 0.9f, 1000.0f);
  ASSERT_NE(spring, nullptr);
  EXPECT_EQ(spring->GetWorld(), m_world);
  EXPECT_NEAR(spring->GetAction()->getPositionInRbLocal().z, 0.5f, 1e-5);
  spring->SetMousePosition(NiPoint3(2.0f * 69.99125f, 0.0f, 3.5f * 69.99125f));
  // 120 steps of 1/60 s give the spring two seconds to bring the body to its target.
  for (int i = 0; i < 120; ++i) m_world->Step(1.0f / 60.0f);
  EXPECT_NEAR(body->getPosition().x, 2.0f, 0.1f);
  // Out of the world it pulls no more.
  EXPECT_TRUE(spring->RemoveFromWorld());
  EXPECT_EQ(m_world->GetWorld()->getNumActions(), 0u);
  // A target far on the other side would show if the spring still pulled, and the zeroed velocity
  // keeps leftover motion from moving the body during the next half second.
  spring->SetMousePosition(NiPoint3(-5.0f * 69.99125f, 0.0f, 0.0f));
  body->setLinearVelocity({0, 0, 0, 0});
  for (int i = 0; i < 30; ++i) m_world->Step(1.0f / 60.0f);
  EXPECT_NEAR(body->getPosition().x, 2.0f, 0.1f);
}

}  // namespace

namespace {

uint32_t g_syncTestNotified = 0;
void CountSyncTestUpdate(phxCollisionObject*, uint32_t) { ++g_syncTestNotified; }

TEST(phxWorldSync, ANodeFollowsItsBodyUnlessTheMoveIsWithinTolerancesOrTheThreadKeepsItsNodes) {
  struct Case {
    const char* name;
    // At speed 1 one step moves the body 1/60 unit, about 1.17 world units; at 0.0001 it moves
    // about 0.0001 world units, inside the hundredth the case name speaks of.
    float speed;  // physics units per second along x
    int32_t syncMode;
    bool moves;
  };
  const Case cases[] = {
      {"a real move", 1.0f, 0, true},
      {"within a hundredth", 0.0001f, 0, false},
      {"mode 1 keeps the node", 1.0f, 1, false},
      {"mode 3 keeps the node", 1.0f, 3, false},
      {"mode 2 moves nodes", 1.0f, 2, true},
  };
  phxWorld::SetDataUpdateCallback(&CountSyncTestUpdate);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    hkpWorldCinfo info;
    info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
    phxWorldPtr world = new phxWorld(info);
    NiPointer<NiNode> node = new NiNode();
    NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
    hkpRigidBodyCinfo body;
    body.m_shape = shape->GetShape();
    body.m_motionType = hkpMotionType::MOTION_DYNAMIC;
    body.m_mass = 1.0f;
    node->SetCollisionObject(new phxCollisionObject(new phxRigidBody(body)));
    node->Update(0.0f);
    world->AddTree(node, hkpMotionType::MOTION_DYNAMIC);
    auto* collision = static_cast<phxCollisionObject*>(node->GetCollisionObject());
    collision->GetRigidBody()->SetVelocity({test.speed, 0.0f, 0.0f, 0.0f});
    // Cleared after setup so that notifications from the step alone are counted.
    g_syncTestNotified = 0;
    // The mode belongs to the calling thread and would carry over to later tests, so it is set
    // around the step and put back to 0.
    phxCollisionObject::SetThreadSyncMode(test.syncMode);
    world->Step(1.0f / 60.0f);
    phxCollisionObject::SetThreadSyncMode(0);
    // The node starts at x = 0, so an exact comparison tells whether the step moved it at all.
    EXPECT_EQ(node->GetWorldTranslate().x != 0.0f, test.moves);
    EXPECT_EQ(g_syncTestNotified, test.moves ? 1u : 0u);
    world->RemoveNodeCollision(node);
  }
  phxWorld::SetDataUpdateCallback(nullptr);
}

}  // namespace
