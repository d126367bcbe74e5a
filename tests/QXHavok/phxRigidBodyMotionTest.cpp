// A body driven towards a transform: at its target only real velocities
// stop; without a step it is placed; with one the velocities carry it there
// in a step; blending mixes the old and new velocities; activation; placing
// and turning in the owner's frame; the kit warnings around a clone.

#include "QXHavok/phxRigidBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Havok/hkError.h"

#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxCollisionTree.h"
#include "QXHavok/phxRigidBodyT.h"
#include "QXHavok/phxWorld.h"

namespace {

class phxRigidBodyMotion : public ::testing::Test {
 protected:
  void SetUp() override {
    hkpWorldCinfo info;
    info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
    m_world = new phxWorld(info);
    NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
    hkpRigidBodyCinfo body;
    body.m_shape = shape->GetShape();
    body.m_motionType = hkpMotionType::MOTION_DYNAMIC;
    body.m_mass = 1.0f;
    body.m_position = {1.0f, 2.0f, 3.0f, 0.0f};
    m_body = new phxRigidBody(body);
    m_world->LockForWrite();
    m_world->GetWorld()->addEntity(m_body->GetBody());
    m_world->UnlockWrite();
  }
  void TearDown() override {
    m_world->LockForWrite();
    m_world->GetWorld()->removeEntity(m_body->GetBody());
    m_world->UnlockWrite();
    phxWorld::ResetFrameTime();
  }
  hkpRigidBody& Kit() { return *m_body->GetBody(); }

  phxWorldPtr m_world;
  NiPointer<phxRigidBody> m_body;
};

const hkQuaternion kIdentity{};
// A quarter turn about z, and a turn of 0.2 about z.
const hkQuaternion kQuarterTurn{0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)};
const hkQuaternion kSmallTurn{0.0f, 0.0f, std::sin(0.1f), std::cos(0.1f)};

}  // namespace

TEST_F(phxRigidBodyMotion, AtItsTargetOnlyVelocitiesAboveAThousandthPerComponentStop) {
  Kit().setLinearVelocity({0.0005f, 0.0f, 0.0f, 0.0f});
  Kit().setAngularVelocity({0.0f, 0.0f, 0.5f, 0.0f});
  m_body->MoveToTransform(NiPoint3(PhysicsGlue::ToWorld(1.0f), PhysicsGlue::ToWorld(2.0f), PhysicsGlue::ToWorld(3.0f)),
                          kIdentity);
  EXPECT_FLOAT_EQ(Kit().getLinearVelocity().x, 0.0005f);
  EXPECT_FLOAT_EQ(Kit().getAngularVelocity().z, 0.0f);
  EXPECT_FLOAT_EQ(Kit().getPosition().x, 1.0f);
}

TEST_F(phxRigidBodyMotion, WithoutAPhysicsStepTheBodyIsPlacedAtItsTarget) {
  phxWorld::ResetFrameTime();
  m_body->MoveToTransform(NiPoint3(0.0f, 0.0f, PhysicsGlue::ToWorld(5.0f)), kQuarterTurn);
  EXPECT_NEAR(Kit().getPosition().x, 0.0f, 1e-5);
  EXPECT_NEAR(Kit().getPosition().z, 5.0f, 1e-5);
  float q[4];
  Kit().getRotation(q);
  EXPECT_NEAR(std::fabs(q[2]), std::sqrt(0.5f), 1e-5);
}

TEST_F(phxRigidBodyMotion, WithAStepTheVelocitiesCarryTheBodyToItsTargetInOneStep) {
  const PhysicsTest::ScopedSetting stepTime("fMaxTime:HAVOK", 1.0f / 60.0f);
  phxWorld::SetFrameTime(1.0f / 60.0f, false);
  const float step = phxWorld::GetStepTime();
  ASSERT_GT(step, 0.0f);
  m_body->MoveToTransform(NiPoint3(PhysicsGlue::ToWorld(1.5f), PhysicsGlue::ToWorld(2.0f), PhysicsGlue::ToWorld(3.0f)),
                          kSmallTurn);
  // Not placed: moved by its velocities.
  EXPECT_FLOAT_EQ(Kit().getPosition().x, 1.0f);
  EXPECT_NEAR(Kit().getLinearVelocity().x, 0.5f / step, 1e-2);
  EXPECT_NEAR(Kit().getAngularVelocity().z, 0.2f / step, 1e-2);
  m_world->GetWorld()->stepDeltaTime(step);
  EXPECT_NEAR(Kit().getPosition().x, 1.5f, 0.01f);
  // A target beyond the speed limit in one step: placed, no velocity.
  m_body->MoveToTransform(NiPoint3(PhysicsGlue::ToWorld(500.0f), 0.0f, 0.0f), kQuarterTurn);
  EXPECT_NEAR(Kit().getPosition().x, 500.0f, 1e-3);
  EXPECT_FLOAT_EQ(Kit().getLinearVelocity().x, 0.0f);
}

TEST_F(phxRigidBodyMotion, BlendingMixesTheOldVelocitiesWithThoseReachingTheTarget) {
  struct Case {
    float m_blend;
    float m_expectedX;
  };
  // Old velocity 2 along x; reaching x + 1 in a tenth of a second takes 10.
  for (const Case& test : {Case{0.0f, 2.0f}, Case{0.5f, 6.0f}, Case{1.0f, 10.0f}}) {
    SCOPED_TRACE(test.m_blend);
    Kit().setLinearVelocity({2.0f, 0.0f, 0.0f, 0.0f});
    Kit().setAngularVelocity({});
    m_body->BlendTowardsTransform({2.0f, 2.0f, 3.0f, 0.0f}, kIdentity, 10.0f, test.m_blend);
    EXPECT_NEAR(Kit().getLinearVelocity().x, test.m_expectedX, 1e-4);
    EXPECT_NEAR(Kit().getAngularVelocity().z, 0.0f, 1e-4);
  }
  // Gravity is offset by the blended share of one step.
  m_world->SetGravity({0.0f, 0.0f, -10.0f, 0.0f});
  Kit().setLinearVelocity({});
  m_body->BlendTowardsTransform({1.0f, 2.0f, 3.0f, 0.0f}, kIdentity, 10.0f, 1.0f);
  EXPECT_NEAR(Kit().getLinearVelocity().z, 1.0f, 1e-4);
}

TEST_F(phxRigidBodyMotion, SetActiveWakesTheBodyOrPutsItToSleep) {
  m_body->SetActive(false);
  EXPECT_FALSE(Kit().isActive());
  m_body->SetActive(true);
  EXPECT_TRUE(Kit().isActive());
  NiPointer<phxRigidBody> empty = new phxRigidBody();
  empty->SetActive(true);  // nothing without a kit body
  EXPECT_EQ(empty->GetBody(), nullptr);
}

TEST(phxRigidBodyOffsetMotion, AnOffsetBodyKeepsItsOffsetWhenTheTreeMovesItOrItIsDrivenToATransform) {
  // A kit body at (1, 0, 0) taken over at an offset: its owner's frame is the
  // origin, then turned a quarter about z, so the kit body stands at (0, 1, 0).
  const auto offsetBody = [] {
    NiPointer<phxRigidBody> plain = PhysicsTest::UnitBox(hkpMotionType::MOTION_KEYFRAMED, {1.0f, 0.0f, 0.0f, 0.0f});
    NiPointer<phxRigidBodyT> body = phxRigidBodyT::ConvertFrom(*plain);
    body->SetPositionAndRotation({}, kQuarterTurn);
    return body;
  };
  struct Case {
    const char* name;
    void (*move)(phxRigidBodyT& body);
  };
  const Case cases[] = {
      {"tree move by (0, 0, 2)",
       [](phxRigidBodyT& body) {
         NiPointer<NiNode> node = new NiNode();
         node->SetCollisionObject(new phxCollisionObject(&body));
         const hkVector4 shift{0.0f, 0.0f, 2.0f, 0.0f};
         phxCollisionTreeParams params;
         params.m_operation = phxCollisionTree::kMove;
         params.m_first = reinterpret_cast<uintptr_t>(&shift);
         phxWorld::ApplyCollisionOperation(node, params);
         node->SetCollisionObject(nullptr);
       }},
      {"driven to (0, 0, 2) outside a world",
       [](phxRigidBodyT& body) { body.MoveToTransform(NiPoint3(0.0f, 0.0f, PhysicsGlue::ToWorld(2.0f)), kQuarterTurn); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    NiPointer<phxRigidBodyT> body = offsetBody();
    test.move(*body);
    const hkVector4 kit = body->GetBody()->getPosition();
    EXPECT_NEAR(kit.x, 0.0f, 1e-4f);
    EXPECT_NEAR(kit.y, 1.0f, 1e-4f);
    EXPECT_NEAR(kit.z, 2.0f, 1e-4f);
    const hkVector4 owner = body->GetPosition();
    EXPECT_NEAR(owner.x, 0.0f, 1e-4f);
    EXPECT_NEAR(owner.y, 0.0f, 1e-4f);
    EXPECT_NEAR(owner.z, 2.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(body->GetRotation().w), std::sqrt(0.5f), 1e-4f);
  }
}

TEST(phxRigidBodyOffsetMotion, PlacingTurningAndTheLocalCentreOfMassAnswerInTheOwnersFrameForBothKindsOfBody) {
  // A plain body with its centre of mass off its origin, and the offset body
  // that takes a plain one over at (1, 0, 0) (its offset).
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info = PhysicsTest::BodyInfo(shape->GetShape(), hkpMotionType::MOTION_KEYFRAMED, {});
  info.m_centerOfMass = {0.0f, 0.25f, 0.0f, 0.0f};
  NiPointer<phxRigidBody> plain = new phxRigidBody(info);
  NiPointer<phxRigidBody> converted = PhysicsTest::UnitBox(hkpMotionType::MOTION_KEYFRAMED, {1.0f, 0.0f, 0.0f, 0.0f});
  NiPointer<phxRigidBodyT> offset = phxRigidBodyT::ConvertFrom(*converted);
  struct Case {
    const char* name;
    phxRigidBody* body;
    hkVector4 centreLocal;  // in the owner's frame, whatever its place and turn
    hkVector4 kitAfterTurn;  // the kit body's place once the owner is at (0, 0, 2), a quarter turned
  };
  const Case cases[] = {
      {"plain", plain, {0.0f, 0.25f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f, 0.0f}},
      {"offset", offset, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 2.0f, 0.0f}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    phxRigidBody& body = *test.body;
    body.SetPositionAndRotation({0.0f, 0.0f, 2.0f, 0.0f}, kQuarterTurn);
    const hkVector4 kit = body.GetBody()->getPosition();
    EXPECT_NEAR(kit.x, test.kitAfterTurn.x, 1e-4f);
    EXPECT_NEAR(kit.y, test.kitAfterTurn.y, 1e-4f);
    EXPECT_NEAR(kit.z, test.kitAfterTurn.z, 1e-4f);
    EXPECT_NEAR(body.GetRotation().z, kQuarterTurn.z, 1e-4f);
    EXPECT_NEAR(body.GetRotation().w, kQuarterTurn.w, 1e-4f);
    const hkVector4 centre = body.GetCenterOfMassLocal();
    EXPECT_NEAR(centre.x, test.centreLocal.x, 1e-4f);
    EXPECT_NEAR(centre.y, test.centreLocal.y, 1e-4f);
    EXPECT_NEAR(centre.z, test.centreLocal.z, 1e-4f);
    // Turning back turns the kit body where it stands.
    body.SetRotation(kIdentity);
    EXPECT_NEAR(body.GetRotation().w, 1.0f, 1e-4f);
    const hkVector4 at = body.GetBody()->getPosition();
    EXPECT_NEAR(at.x, test.kitAfterTurn.x, 1e-4f);
    EXPECT_NEAR(at.y, test.kitAfterTurn.y, 1e-4f);
    EXPECT_NEAR(at.z, test.kitAfterTurn.z, 1e-4f);
  }
  // Without a kit body: zero, no turn, nothing set.
  NiPointer<phxRigidBody> empty = new phxRigidBody();
  empty->SetPositionAndRotation({1.0f, 1.0f, 1.0f, 0.0f}, kQuarterTurn);
  EXPECT_EQ(empty->GetRotation().w, 1.0f);
  EXPECT_EQ(empty->GetCenterOfMassLocal().y, 0.0f);
}

namespace {

// Records which kit messages are switched on and off.
class RecordingErrorSink : public hkError {
 public:
  int message(int, int32_t, const char*, const char*, int) override { return 1; }
  void setEnabled(int32_t id, bool enabled) override { m_changes.emplace_back(id, enabled); }
  bool isEnabled(int32_t) override { return true; }
  void enableAll() override {}
  std::vector<std::pair<int32_t, bool>> m_changes;
};

}  // namespace

TEST(phxRigidBodyKitWarnings, TheFourPlacementWarningsAreSwitchedOffWhileABodyIsClonedAndOnAfterwards) {
  auto* sink = new RecordingErrorSink();
  hkError::replaceInstance(sink);
  NiPointer<phxRigidBody> body = PhysicsTest::UnitBox(hkpMotionType::MOTION_DYNAMIC, {});
  NiCloningProcess process;
  NiPointer<NiObject> clone = body->CreateClone(process);
  EXPECT_NE(NiDynamicCast<phxRigidBody>(static_cast<NiObject*>(clone)), nullptr);
  std::vector<std::pair<int32_t, bool>> expected;
  for (bool enabled : {false, true}) {
    for (uint32_t id : {0xF043D534u, 0xF02E32E1u, 0xF02E32E2u, 0xF02132DFu}) expected.emplace_back(int32_t(id), enabled);
  }
  EXPECT_EQ(sink->m_changes, expected);
  hkError::replaceInstance(nullptr);
}
