// The character controller's shape switching, its display node and the
// default handler's height clamp, step vector and tilt filter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXCore/QXCRC32.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCharacterController.h"
#include "QXHavok/phxDefaultCharacterControllerHandler.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"

namespace {

// The children node holds (a detached child leaves an empty slot).
uint32_t ChildCount(NiNode* node) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) count += node->GetAt(i) != nullptr ? 1 : 0;
  return count;
}

// The kit shape goes in through the record and the wrapper through SetShapeWrapper. These are two
// separate steps, so the switching test checks both on the body afterwards. A keyframed body is
// moved by its velocity, not by forces or gravity.
NiPointer<phxRigidBody> ControllerBody(phxBoxShape* shape) {
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = hkpMotionType::MOTION_KEYFRAMED;
  info.m_mass = 80.0f;
  NiPointer<phxRigidBody> body = new phxRigidBody(info);
  body->SetShapeWrapper(shape);
  return body;
}

// Puts the tall box in slot 0 and the low box in slot 1. The body is made on the tall box, which
// matches the index 0 a new controller reports. Half the full height of 2.0 gives a clamp of 1.0,
// and the current height starts equal to the default 0.8.
class phxCharacterControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    phxWorld::InitPhysics();
    m_standing = new phxBoxShape({0.3f, 0.3f, 0.9f, 0}, 0.0f);
    m_crouching = new phxBoxShape({0.3f, 0.3f, 0.5f, 0}, 0.0f);
    m_body = ControllerBody(m_standing);
    m_controller.SetWorldObject(m_body);
    m_controller.SetShapeAt(0, m_standing);
    m_controller.SetShapeAt(1, m_crouching);
    m_controller.m_fullHeight = 2.0f;
    m_controller.m_defaultHeight = 0.8f;
    m_controller.m_height = 0.8f;
  }
  NiPointer<phxBoxShape> m_standing, m_crouching;
  NiPointer<phxRigidBody> m_body;
  phxCharacterController m_controller;
};

TEST_F(phxCharacterControllerTest, SwitchingShapesChangesTheBodysShapeInTheWorldAndRefusesWhatItCannotSwitchTo) {
  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  world->GetWorld()->addEntity(m_body->GetBody());
  // The index in use, an index of 2 and an empty slot change nothing.
  phxCharacterController empty;
  // Shares the fixture's body but fills slot 0 alone, so asking it for slot 1 reaches an empty
  // slot.
  empty.SetWorldObject(m_body);
  empty.SetShapeAt(0, m_standing);
  for (int32_t index : {0, 2}) {
    m_controller.SwitchShape(index);
    EXPECT_EQ(m_controller.GetCurrentShapeIndex(), 0);
  }
  empty.SwitchShape(1);
  EXPECT_EQ(empty.GetCurrentShapeIndex(), 0);
  EXPECT_EQ(m_body->GetBody()->getShape(), m_standing->GetShape().get());

  m_controller.SwitchShape(1);
  EXPECT_EQ(m_controller.GetCurrentShapeIndex(), 1);
  EXPECT_EQ(m_controller.GetCurrentShape(), m_crouching);
  EXPECT_EQ(m_body->GetBody()->getShape(), m_crouching->GetShape().get());
  EXPECT_EQ(m_body->GetBody()->getWorld(), world->GetWorld());
  EXPECT_EQ(m_body->GetShapeWrapper(), m_crouching);
  // The same shape again is no change.
  EXPECT_FALSE(m_controller.SetShape(m_crouching, hkVector4()));
  // m_body belongs to the fixture and outlives this local world, so it is taken out before the
  // world goes.
  world->GetWorld()->removeEntity(m_body->GetBody());
}

TEST_F(phxCharacterControllerTest, TheDefaultHandlerClampsTheHeightAndSwitchesToTheFirstShapeOnce) {
  phxDefaultCharacterControllerHandler* handler = phxDefaultCharacterControllerHandler::GetSingletonOrNull();
  ASSERT_NE(handler, nullptr);
  // Starting on shape 1 lets the test tell a real switch to shape 0 from the index a new
  // controller has anyway.
  m_controller.SwitchShape(1);
  // The cases run in order on one controller, and each starts from the height the one before it
  // left. 5.0 is cut to 2.0 / 2 = 1.0, which differs from 0.8 and gives state 2. Asking for 1.0
  // then finds 1.0 in place, so the state stays 0.
  const struct {
    const char* name;
    float requested;
    float height;
    int32_t state;
  } cases[] = {
      {"zero takes the default height", 0.0f, 0.8f, 0},  // the default is the height already: nothing
      {"above half the full height", 5.0f, 1.0f, 2},
      {"the same value again", 1.0f, 1.0f, 0},
      {"a new height", 0.5f, 0.5f, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset before the call, so the state read afterwards is this call's doing.
    m_controller.m_heightState = 0;
    handler->SetHeight(m_controller, c.requested);
    EXPECT_FLOAT_EQ(m_controller.m_height, c.height);
    EXPECT_EQ(m_controller.m_heightState, c.state);
  }
  // The first change saved shape 1 and switched to shape 0; later changes keep the saved index.
  EXPECT_EQ(m_controller.m_savedShapeIndex, 1);
  EXPECT_EQ(m_controller.GetCurrentShapeIndex(), 0);
  EXPECT_EQ(handler->Slot4(m_controller), -1);
  EXPECT_TRUE(handler->Slot7(m_controller));
  EXPECT_FALSE(handler->Slot10(m_controller));
}

TEST_F(phxCharacterControllerTest, TheStepVectorAndTheTiltFilterFollowTheirFlags) {
  phxDefaultCharacterControllerHandler* handler = phxDefaultCharacterControllerHandler::GetSingletonOrNull();
  m_controller.m_direction = {3, 4, 0, 0};
  // The 9s show whether the handler wrote to out: below the limit they must survive.
  hkVector4 out = {9, 9, 9, 9};
  handler->GetStepVector(m_controller, {0, 0, 1.0f, 0}, 2.0f, out);  // 1.0 is below 0.9 x 2.0
  EXPECT_FLOAT_EQ(out.x, 9.0f);
  // 1.9 is above 0.9 x 2.0 = 1.8, so the vector is written. The expected (1.2, 1.6) is the
  // direction (3, 4) brought from length 5 to length 2.
  handler->GetStepVector(m_controller, {0, 0, 1.9f, 0}, 2.0f, out);
  EXPECT_FLOAT_EQ(out.x, 1.2f);
  EXPECT_FLOAT_EQ(out.y, 1.6f);

  // No filters, no keep: a roll of 1.0 at rate 0.5 halves.
  m_controller.m_roll = 1.0f;
  m_controller.m_pitch = 0.4f;
  m_controller.m_tiltRate = 0.5f;
  handler->FilterTilt(m_controller);
  EXPECT_FLOAT_EQ(m_controller.m_roll, 0.5f);
  EXPECT_FLOAT_EQ(m_controller.m_pitch, 0.2f);
  // Keep: nothing decays.
  m_controller.m_flags = phxCharacterController::kKeepTiltFlag;
  handler->FilterTilt(m_controller);
  EXPECT_FLOAT_EQ(m_controller.m_roll, 0.5f);
  // The roll filter eases towards the support vector's -x (straight up: 0).
  m_controller.m_flags = phxCharacterController::kRollFilterFlag;
  // The flags are assigned whole, so the keep flag is gone by now. Half of the way from 0.5 to 0
  // gives 0.25.
  handler->FilterTilt(m_controller);
  EXPECT_FLOAT_EQ(m_controller.m_roll, 0.25f);
}

TEST_F(phxCharacterControllerTest, TheDisplayNodeIsMadeOnceAndATargetOfScaleZeroDividesNothing) {
  NiPointer<NiNode> scene = new NiNode();
  NiPointer<NiNode> first = new NiNode();
  scene->AttachChild(first);
  // The display node has to cancel its parent's scale of 2: its own scale is 1 / 2, and the offset
  // of 1 physics unit, 69.99125 scene units, is halved too.
  first->SetScale(2.0f);
  m_controller.SetSceneNode(scene);
  m_controller.m_positionOffset = {0, 0, 1, 0};
  EXPECT_EQ(m_controller.FindDebugDisplayNode(), nullptr);
  m_controller.CreateDebugDisplayNode(nullptr);
  NiNode* display = m_controller.FindDebugDisplayNode();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->GetParent(), first);
  EXPECT_FLOAT_EQ(display->GetScale(), 0.5f);
  EXPECT_NEAR(display->GetTranslate().z, 69.99125f / 2.0f, 1e-3f);
  m_controller.CreateDebugDisplayNode(nullptr);
  EXPECT_EQ(ChildCount(first), 1u);
  // Switching shapes moves the display along: still one.
  m_controller.SwitchShape(1);
  EXPECT_EQ(ChildCount(first), 1u);
  EXPECT_NE(m_controller.FindDebugDisplayNode(), nullptr);
  m_controller.RemoveDebugDisplayNode();
  EXPECT_EQ(ChildCount(first), 0u);
  EXPECT_EQ(m_controller.m_flags & phxCharacterController::kDisplayNodeFlag, 0u);

  // A scale of 0 has no reciprocal, so the node is expected at scale 1 with the offset undivided.
  first->SetScale(0.0f);
  m_controller.CreateDebugDisplayNode(nullptr);
  display = m_controller.FindDebugDisplayNode();
  ASSERT_NE(display, nullptr);
  EXPECT_FLOAT_EQ(display->GetScale(), 1.0f);
  EXPECT_NEAR(display->GetTranslate().z, 69.99125f, 1e-3f);

  uint32_t expected = 0;
  CalculateCRC32ForString(expected, "characterbumper", CRC32StringMode::AsIs);
  EXPECT_EQ(phxCharacterController::GetCharacterBumperHash(), expected);
}

}  // namespace
