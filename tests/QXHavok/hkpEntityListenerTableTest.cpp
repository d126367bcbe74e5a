// The listeners an entity carries: its activation listeners hear it fall
// asleep after resting and wake up again, its entity listeners hear it leave
// its world, and a destroyed entity is forgotten.

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Havok/hkpEntityListenerTable.h"
#include "QXHavok/PhysicsTestSupport.h"

namespace {

struct Heard : public hkpEntityActivationListener, public hkpEntityListener {
  void entityDeactivatedCallback(hkpEntity*) override { events.push_back("asleep"); }
  void entityActivatedCallback(hkpEntity*) override { events.push_back("awake"); }
  void entityAddedCallback(hkpEntity*) override { events.push_back("added"); }
  void entityRemovedCallback(hkpEntity*) override { events.push_back("removed"); }
  std::vector<std::string> events;
};

TEST(hkpEntityListenerTable, AnEntityTellsItsListenersOfSleepWakingAndLeavingItsWorld) {
  phxWorld::InitPhysics();
  hkpWorldCinfo info;
  info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
  phxWorldPtr world = new phxWorld(info);
  NiPointer<phxRigidBody> body = PhysicsTest::UnitBox(hkpMotionType::MOTION_DYNAMIC, {0, 0, 0, 0});
  hkpRigidBody* entity = body->GetBody();
  world->LockForWrite();
  world->GetWorld()->addEntity(entity);
  Heard heard;
  hkpEntityListenerTable::AddActivationListener(entity, &heard);
  hkpEntityListenerTable::AddActivationListener(entity, &heard);  // once
  hkpEntityListenerTable::AddEntityListener(entity, &heard);
  EXPECT_EQ(hkpEntityListenerTable::GetListenerCount(entity), 2u);
  // A body at rest falls asleep after a while; a push wakes it.
  for (int step = 0; step < 600 && heard.events.empty(); ++step) world->GetWorld()->stepDeltaTime(1.0f / 60.0f);
  ASSERT_EQ(heard.events, std::vector<std::string>{"asleep"});
  entity->activate();
  entity->applyLinearImpulse({1.0f, 0.0f, 0.0f, 0.0f});
  world->GetWorld()->stepDeltaTime(1.0f / 60.0f);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"asleep", "awake"}));
  world->GetWorld()->removeEntity(entity);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"asleep", "awake", "removed"}));
  world->UnlockWrite();
  hkpEntityListenerTable::RemoveEntityListener(entity, &heard);
  EXPECT_EQ(hkpEntityListenerTable::GetListenerCount(entity), 1u);
  const hkpEntity* gone = entity;
  body = nullptr;
  EXPECT_EQ(hkpEntityListenerTable::GetListenerCount(gone), 0u);
}

}  // namespace
