// The shown cell's physics world advances once per world-manager frame, in
// fixed steps of fMaxTime:HAVOK from the frame's time, and only while the
// world is not frozen.

#include <gtest/gtest.h>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxWorldM.h"

namespace {

class CellPhysicsFrameTest : public WorldTest::WorldFixture {};

}  // namespace

TEST_F(CellPhysicsFrameTest, TheShownWorldStepsBySubStepsOncePerFrame) {
  PhysicsTest::ScopedSetting step("fMaxTime:HAVOK", phxWorld::kFrameSeconds);
  phxWorld::ResetFrameTime();  // no time carried over from frames before
  QRNObjectCELL::InitWorldPhysics();
  QRN* world = StartWorld();
  world->SetWorldSpace(m_worldSpace, true);
  const float position[2] = {100.0f, 100.0f};
  world->SetExteriorCentre(position, false);
  phxWorld* exterior = QRNObjectCELL::GetExteriorPhysicsWorld();
  ASSERT_NE(exterior, nullptr);
  const uint32_t before = exterior->GetStepCount();
  // Frozen: no steps.
  QRN::SetFrameTimeMilliseconds(50);
  world->UpdateFrame(0.0f);
  EXPECT_EQ(exterior->GetStepCount(), before);
  // Running: a 50 ms frame is three steps of 1/60 s, a 16 ms one a single step.
  world->SetWorldFrozen(false);
  world->UpdateFrame(0.0f);
  EXPECT_EQ(exterior->GetStepCount(), before + 3);
  QRN::SetFrameTimeMilliseconds(16);
  world->UpdateFrame(0.0f);
  EXPECT_EQ(exterior->GetStepCount(), before + 4);
  // A long frame is capped at three steps; the rest comes in the next frames.
  QRN::SetFrameTimeMilliseconds(100);
  world->UpdateFrame(0.0f);
  EXPECT_EQ(exterior->GetStepCount(), before + 7);
  // An interior's own world takes the frames instead.
  QRNObjectCELL* room = (*m_handler)->NewInteriorCell("Room");
  world->SetInteriorCell(room, nullptr);
  phxWorld* inside = room->GetPhysicsWorld();
  ASSERT_NE(inside, nullptr);
  world->SetWorldFrozen(false);
  const uint32_t outside = exterior->GetStepCount();
  const uint32_t start = inside->GetStepCount();
  QRN::SetFrameTimeMilliseconds(50);
  world->UpdateFrame(0.0f);
  EXPECT_EQ(inside->GetStepCount(), start + 3);
  EXPECT_EQ(exterior->GetStepCount(), outside);
  world->SetWorldFrozen(true);
  QRN::SetFrameTimeMilliseconds(0);
  StopWorld();
  QRNObjectCELL::ReleaseWorldPhysics();
}
