// The decal caster: the two probe sizes, and a ray that lands on a floor
// and lists what the large probe reaches there.

#include "QXHavok/DecalCaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxWorld.h"

namespace {

class DecalCasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    phxWorld::InitPhysics();
    DecalCaster::DestroyAll();
  }
  void TearDown() override { DecalCaster::DestroyAll(); }
};

// A fixed box of the half extents (world units) whose centre is at the point,
// on its own node, in collision group 5 (group 0 would collide with every layer).
NiNodePtr FixedBox(phxWorld* world, const NiPoint3& at, const NiPoint3& halfExtents, uint32_t layer) {
  NiPointer<phxBoxShape> shape = new phxBoxShape(halfExtents);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = hkpMotionType::MOTION_FIXED;
  info.m_position = world->ToWorldPosition(at);
  info.m_collisionFilterInfo = (5u << 16) | layer;
  NiPointer<phxRigidBody> body = new phxRigidBody(info);
  body->GetBody()->setCollisionFilterInfo((5u << 16) | layer);
  NiNodePtr node = new NiNode();
  auto* collision = new phxCollisionObject(body);
  node->SetCollisionObject(collision);
  world->AddObject(collision);
  return node;
}

}  // namespace

TEST_F(DecalCasterTest, TheProbeRadiusPicksTheSmallOrTheLargeCasterOnceMade) {
  EXPECT_EQ(DecalCaster::Get(32.0f, false), nullptr);
  EXPECT_EQ(DecalCaster::Get(32.5f, false), nullptr);
  DecalCaster* small = DecalCaster::Get(32.0f, true);
  DecalCaster* large = DecalCaster::Get(32.5f, true);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_NE(small, large);
  EXPECT_EQ(small->GetRadius(), 32.0f);
  EXPECT_EQ(large->GetRadius(), 256.0f);
  EXPECT_EQ(DecalCaster::Get(10.0f, false), small);
  EXPECT_EQ(DecalCaster::Get(300.0f, true), large);
  EXPECT_EQ(small->GetFilterInfo() & 0xFFFFu, 43u);
  EXPECT_NE(small->GetFilterInfo() >> 16, large->GetFilterInfo() >> 16);
  EXPECT_EQ(phxCollisionFilter::Get()->GetLayerMask(43), DecalCaster::kConstructionMask);
  DecalCaster::SetMode(0);
  EXPECT_EQ(phxCollisionFilter::Get()->GetLayerMask(43), DecalCaster::kTargetMask);
}

TEST_F(DecalCasterTest, ARayOntoAFloorMovesThePointThereAndListsWhatTheProbeReaches) {
  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  // A static floor whose top is 500 units below, a crate on it 100 units
  // aside and a rock 2000 units away; the actor layer takes no decals.
  NiNodePtr floor = FixedBox(world, NiPoint3(0, 0, -510), NiPoint3(1000, 1000, 10), 1);
  NiNodePtr near = FixedBox(world, NiPoint3(100, 0, -480), NiPoint3(20, 20, 20), 1);
  NiNodePtr far = FixedBox(world, NiPoint3(2000, 0, -480), NiPoint3(20, 20, 20), 1);
  NiNodePtr actor = FixedBox(world, NiPoint3(-100, 0, -480), NiPoint3(20, 20, 20), 8);
  NiPoint3 position(0, 0, 0);
  NiPoint3 direction(0, 0, -1);
  std::vector<NiAVObject*> targets;
  DecalCaster::FindTargets(world, position, direction, targets);
  EXPECT_NEAR(position.z, -500.0f, 0.5f);
  EXPECT_NEAR(position.x, 0.0f, 1e-3f);
  EXPECT_NEAR(direction.z, 1.0f, 1e-3f);
  EXPECT_NE(std::find(targets.begin(), targets.end(), static_cast<NiAVObject*>(floor)), targets.end());
  EXPECT_NE(std::find(targets.begin(), targets.end(), static_cast<NiAVObject*>(near)), targets.end());
  EXPECT_EQ(std::find(targets.begin(), targets.end(), static_cast<NiAVObject*>(far)), targets.end());
  EXPECT_EQ(std::find(targets.begin(), targets.end(), static_cast<NiAVObject*>(actor)), targets.end());

  // Nothing below: the point and direction stay, nothing is listed.
  NiPoint3 up(0, 0, 1);
  NiPoint3 start(0, 0, 0);
  std::vector<NiAVObject*> none;
  DecalCaster::FindTargets(world, start, up, none);
  EXPECT_EQ(start, NiPoint3(0, 0, 0));
  EXPECT_EQ(up, NiPoint3(0, 0, 1));
  EXPECT_TRUE(none.empty());
  for (NiNode* node : {static_cast<NiNode*>(floor), static_cast<NiNode*>(near), static_cast<NiNode*>(far), static_cast<NiNode*>(actor)})
    world->RemoveObject(static_cast<phxCollisionObject*>(node->GetCollisionObject()));
}

TEST_F(DecalCasterTest, TheProbeListsWhatItsSphereTouchesNotWhatABoxAroundABodyReaches) {
  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  // A long bar turned 45 degrees: its box comes within 253 units of the
  // origin, the bar itself stays 1250 away. A crate 200 away is reached.
  NiNodePtr bar = FixedBox(world, NiPoint3(900, 900, 0), NiPoint3(20, 1000, 20), 1);
  auto* barBody = static_cast<phxCollisionObject*>(bar->GetCollisionObject())->GetRigidBody()->GetBody();
  const float quarter[4] = {0.0f, 0.0f, std::sin(float(M_PI) / 8.0f), std::cos(float(M_PI) / 8.0f)};
  barBody->setPositionAndRotation(barBody->getPosition(), quarter);
  NiNodePtr crate = FixedBox(world, NiPoint3(200, 0, 0), NiPoint3(20, 20, 20), 1);
  DecalCaster* caster = DecalCaster::Get(256.0f, true);
  ASSERT_NE(caster, nullptr);
  DecalCaster::SetMode(0);
  std::vector<const hkpEntity*> bodies;
  caster->Cast(world, NiPoint3(0, 0, 0), bodies);
  const auto* crateBody = static_cast<phxCollisionObject*>(crate->GetCollisionObject())->GetRigidBody()->GetBody();
  EXPECT_NE(std::find(bodies.begin(), bodies.end(), crateBody), bodies.end());
  EXPECT_EQ(std::find(bodies.begin(), bodies.end(), barBody), bodies.end());
  EXPECT_EQ(caster->GetProbe()->GetCollisionFilterInfo(), caster->GetFilterInfo());
  for (NiNode* node : {static_cast<NiNode*>(bar), static_cast<NiNode*>(crate)})
    world->RemoveObject(static_cast<phxCollisionObject*>(node->GetCollisionObject()));
}
