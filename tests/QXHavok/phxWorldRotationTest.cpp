// A turned node and its body turn the same way: a ray cast where the node's
// geometry is drawn meets the body, and a step leaves a keyframed or fixed
// body's node as it was.

#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxWorld.h"

namespace {

constexpr float kThirtyDegrees = 0.52359878f;

// A node 30 degrees about z at (100, 50, 0) holding a long thin box along its
// x axis, 3 x 0.4 x 0.4 physics units, which a turn the other way moves off
// the points the node draws.
NiPointer<NiNode> TurnedLongBox(hkpMotionType motion) {
  NiPointer<NiNode> node = new NiNode();
  NiMatrix3 turn;
  turn.FromEulerAnglesXYZ(0.0f, 0.0f, kThirtyDegrees);
  node->SetRotate(turn);
  node->SetTranslate(NiPoint3(100.0f, 50.0f, 0.0f));
  NiPointer<phxBoxShape> shape = new phxBoxShape({3.0f, 0.2f, 0.2f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo body;
  body.m_shape = shape->GetShape();
  body.m_motionType = motion;
  body.m_mass = motion == hkpMotionType::MOTION_DYNAMIC ? 1.0f : 0.0f;
  node->SetCollisionObject(new phxCollisionObject(new phxRigidBody(body)));
  node->Update(0.0f);
  return node;
}

// A ray straight down through the world point, from 100 units above to 100 below.
bool RayDownHits(phxWorld* world, const NiPoint3& at) {
  phxPickData pick;
  pick.m_from = world->ToWorldPosition(at + NiPoint3(0.0f, 0.0f, 100.0f));
  pick.m_to = world->ToWorldPosition(at - NiPoint3(0.0f, 0.0f, 100.0f));
  pick.m_filterInfo = 0;
  return world->PickObject(pick);
}

TEST(phxWorldRotation, ARayWhereTheTurnedNodeDrawsItsGeometryMeetsTheBody) {
  phxWorld::InitPhysics();
  hkpWorldCinfo info;
  info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
  phxWorldPtr world = new phxWorld(info);
  NiPointer<NiNode> node = TurnedLongBox(hkpMotionType::MOTION_FIXED);
  world->AddTree(node, hkpMotionType::MOTION_FIXED);
  const float end = PhysicsGlue::ToWorld(2.5f);
  struct Case {
    const char* name;
    NiPoint3 local;  // a point of the box in the node's frame, world units
    bool hit;
  };
  const Case cases[] = {
      {"near the +x end", {end, 0.0f, 0.0f}, true},
      {"near the -x end", {-end, 0.0f, 0.0f}, true},
      {"the centre", {0.0f, 0.0f, 0.0f}, true},
      // Where the box would lie if it turned 30 degrees the other way.
      {"the +x end mirrored", {end * std::cos(2 * kThirtyDegrees), -end * std::sin(2 * kThirtyDegrees), 0.0f}, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The point as the renderer places it: through the node's world transform.
    EXPECT_EQ(RayDownHits(world, node->GetWorldTransform() * test.local), test.hit);
  }
  world->RemoveNodeCollision(node);
}

TEST(phxWorldRotation, AStepLeavesAKeyframedOrFixedBodysTurnedNodeAsItWas) {
  phxWorld::InitPhysics();
  for (hkpMotionType motion : {hkpMotionType::MOTION_KEYFRAMED, hkpMotionType::MOTION_FIXED}) {
    SCOPED_TRACE(int(motion));
    hkpWorldCinfo info;
    phxWorldPtr world = new phxWorld(info);
    NiPointer<NiNode> parent = new NiNode();
    NiMatrix3 parentTurn;
    parentTurn.FromEulerAnglesXYZ(0.0f, 0.0f, -0.3f);
    parent->SetRotate(parentTurn);
    NiPointer<NiNode> node = TurnedLongBox(motion);
    parent->AttachChild(node);
    parent->Update(0.0f);
    const NiMatrix3 before = node->GetWorldTransform().m_Rotate;
    const NiMatrix3 localBefore = node->GetRotate();
    world->AddTree(parent, motion);
    for (int i = 0; i < 3; ++i) world->Step(1.0f / 60.0f);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(node->GetWorldTransform().m_Rotate.GetEntry(r, c), before.GetEntry(r, c), 1e-4) << r << c;
        EXPECT_NEAR(node->GetRotate().GetEntry(r, c), localBefore.GetEntry(r, c), 1e-4) << r << c;
      }
    }
    EXPECT_TRUE(RayDownHits(world, node->GetWorldTransform() * NiPoint3(PhysicsGlue::ToWorld(2.5f), 0.0f, 0.0f)));
    world->RemoveNodeCollision(parent);
  }
}

}  // namespace
