// The world manager's physics start-up and the brackets around a cell's
// physics changes: the reference callbacks and the sleeping-entity flag's
// clearing come with the world manager, and
// objects added or removed inside a bracket wait for its end.

#include <gtest/gtest.h>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXHavok/PhysicsTestSupport.h"

namespace {

NiPointer<phxCollisionObject> BracketTestBox(float z) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = hkpMotionType::MOTION_FIXED;
  info.m_mass = 1.0f;
  info.m_position = {0.0f, 0.0f, z, 0.0f};
  return new phxCollisionObject(new phxRigidBody(info));
}

bool BracketTestInWorld(phxWorld* world, phxCollisionObject* object) {
  return object->GetRigidBody()->GetBody()->getWorld() == world->GetWorld();
}

}  // namespace

TEST(CellPhysicsBrackets, TheWorldManagerInstallsTheReferencesPhysicsCallbacks) {
  phxWorld::SetAddFilter(nullptr);
  phxWorld::SetDataUpdateCallback(nullptr);
  phxWorld::SetSleepingEntityFlag(true);
  {
    HandlerTestScope handler;
    QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
    // Objects added one by one are woken from now on.
    EXPECT_FALSE(phxWorld::GetSleepingEntityFlag());
    EXPECT_EQ(phxWorld::GetAddFilter(), &QRNObjectREFR::FilterPhysicsAdd);
    EXPECT_EQ(phxWorld::GetDataUpdateCallback(), &QRNObjectREFR::OnHavokDataUpdate);
    // A plain body under no reference still goes in and steps.
    hkpWorldCinfo info;
    phxWorldPtr world = new phxWorld(info);
    NiPointer<phxCollisionObject> box = BracketTestBox(0.0f);
    world->AddObject(box);
    EXPECT_TRUE(BracketTestInWorld(world, box));
    world->Step(1.0f / 60.0f);
    world->RemoveObject(box);
    handler->ClearData();
    QRN::Destroy();
  }
  phxWorld::SetAddFilter(nullptr);
  phxWorld::SetDataUpdateCallback(nullptr);
}

TEST(CellPhysicsBrackets, AddsAndRemovalsWaitForTheEndOfTheirBracket) {
  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  NiPointer<phxCollisionObject> a = BracketTestBox(0.0f);
  NiPointer<phxCollisionObject> b = BracketTestBox(2.0f);

  QRN::UpdateCellPhysics(world, QRN::kBeginCellAdds);
  world->AddObject(a);
  world->AddObject(b);
  EXPECT_EQ(world->GetPendingAddCount(), 2u);
  EXPECT_FALSE(BracketTestInWorld(world, a));
  QRN::UpdateCellPhysics(world, QRN::kEndCellAdds);
  EXPECT_EQ(world->GetPendingAddCount(), 0u);
  EXPECT_TRUE(BracketTestInWorld(world, a));
  EXPECT_TRUE(BracketTestInWorld(world, b));

  QRN::UpdateCellPhysics(world, QRN::kBeginCellRemovals);
  world->RemoveObject(a);
  EXPECT_TRUE(BracketTestInWorld(world, a));  // waits for the end
  QRN::UpdateCellPhysics(world, QRN::kEndCellRemovals);
  EXPECT_FALSE(BracketTestInWorld(world, a));
  EXPECT_TRUE(BracketTestInWorld(world, b));

  // A partial end of a frame's bracket adds one chunk and keeps the rest.
  phxWorld::SetFrameTime(0.0f, false);
  std::vector<NiPointer<phxCollisionObject>> boxes;
  QRN::UpdateCellPhysics(world, QRN::kBeginCellAdds);
  for (uint32_t i = 0; i < phxWorld::kEntityAddChunk + 5; ++i) {
    boxes.push_back(BracketTestBox(4.0f + float(i)));
    world->AddObject(boxes.back());
  }
  QRN::UpdateCellPhysics(world, QRN::kEndCellAddsPartial);
  EXPECT_EQ(world->GetPendingAddCount(), 5u);

  // No world: every step does nothing.
  for (QRN::CellPhysicsStep step : {QRN::kBeginCellAdds, QRN::kEndCellAdds, QRN::kEndCellAddsPartial,
                                    QRN::kBeginCellRemovals, QRN::kEndCellRemovals}) {
    QRN::UpdateCellPhysics(nullptr, step);
  }
}
