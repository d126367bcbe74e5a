// How entities join a world: batches join asleep unless they move, lone adds
// follow the module's sleeping-entity flag, contact points found on add, the
// kit world's fixed body, and the multithreaded access checks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Havok/hkError.h"
#include "Platform/Havok/hkpConstraintData.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxCollisionObject.h"

namespace {

NiPointer<phxCollisionObject> AddTestBox(hkpMotionType type, const hkVector4& at, const hkVector4& velocity,
                                         uint32_t layer) {
  return new phxCollisionObject(PhysicsTest::UnitBox(type, at, velocity, layer));
}

hkpRigidBody* KitBody(phxCollisionObject* object) { return object->GetRigidBody()->GetBody(); }

// Keeps the kit's messages of a test (the one installed before is dropped).
class RecordingKitErrors : public hkError {
 public:
  explicit RecordingKitErrors(std::vector<std::string>& texts) : m_texts(texts) {}
  int message(int, int32_t, const char* text, const char*, int) override {
    m_texts.push_back(text);
    return 1;
  }
  void setEnabled(int32_t, bool) override {}
  bool isEnabled(int32_t) override { return true; }
  void enableAll() override {}

 private:
  std::vector<std::string>& m_texts;
};

// The module flag back to what it was at the end of a test.
class ScopedSleepingFlag {
 public:
  explicit ScopedSleepingFlag(bool set) : m_stored(phxWorld::GetSleepingEntityFlag()) { phxWorld::SetSleepingEntityFlag(set); }
  ~ScopedSleepingFlag() { phxWorld::SetSleepingEntityFlag(m_stored); }

 private:
  bool m_stored;
};

// Notes the memory context each entity joins under.
class ContextRecordingListener : public hkpEntityListener {
 public:
  void entityAddedCallback(hkpEntity*) override { m_contexts.push_back(GetThreadMemoryContext()); }
  void entityRemovedCallback(hkpEntity*) override {}
  std::vector<int> m_contexts;
};

}  // namespace

TEST(phxWorldEntityAdd, EntitiesJoinUnderTheEntitiesMemoryContextAndFramesUnderTheWorlds) {
  phxWorldPtr world = new phxWorld(hkpWorldCinfo{});
  ContextRecordingListener listener;
  world->GetWorld()->addEntityListener(&listener);
  NiPointer<phxCollisionObject> lone = AddTestBox(hkpMotionType::MOTION_FIXED, {}, {}, 1);
  NiPointer<phxCollisionObject> batched = AddTestBox(hkpMotionType::MOTION_FIXED, {}, {}, 1);
  NiPointer<phxCollisionObject> framed = AddTestBox(hkpMotionType::MOTION_FIXED, {}, {}, 1);
  world->AddObject(lone);
  world->BeginAddBatch();
  world->AddObject(batched);
  world->EndAddBatch(false);
  // A partial batch's rest joins with the next Update, under the world's context.
  world->BeginAddBatch();
  world->AddObject(framed);
  phxWorld::SetFrameTime(0.0f, false);
  world->Update(0);
  world->EndAddBatch(true);
  EXPECT_EQ(listener.m_contexts, (std::vector<int>{48, 48, 45}));
  world->GetWorld()->removeEntityListener(&listener);
}

TEST(phxWorldEntityAdd, BatchesJoinAsleepUnlessMovingAndLoneAddsFollowTheSleepingFlag) {
  struct Case {
    bool batch;
    bool sleepingFlag;
    uint32_t layer;
    float speed;  // downwards, physics units per second
    bool active;
  };
  const Case cases[] = {
      {true, false, 1, 0.0f, false},     // a resting body in a batch sleeps
      {true, false, 1, 0.0005f, false},  // within 0.001 counts as resting
      {true, false, 1, 0.002f, true},    // a moving one is woken
      {true, true, 8, 0.0f, false},      // the flag is not asked in batches
      {false, true, 1, 0.0f, false},     // lone, flag set: resting joins asleep
      {false, true, 8, 0.0f, true},      // actors' layer 8 is always woken
      {false, true, 1, 0.002f, true},    // so is a moving body
      {false, false, 1, 0.0f, true},     // the editor's start-up clears the flag
  };
  for (const Case& c : cases) {
    ScopedSleepingFlag flag(c.sleepingFlag);
    phxWorldPtr world = new phxWorld(hkpWorldCinfo{});
    NiPointer<phxCollisionObject> box =
        AddTestBox(hkpMotionType::MOTION_DYNAMIC, {0.0f, 0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, -c.speed, 0.0f}, c.layer);
    if (c.batch) world->BeginAddBatch();
    world->AddObject(box);
    if (c.batch) world->EndAddBatch(false);
    ASSERT_EQ(KitBody(box)->getWorld(), world->GetWorld());
    EXPECT_EQ(KitBody(box)->isActive(), c.active) << c.batch << c.sleepingFlag << " " << c.layer << " " << c.speed;
  }
  // A body added asleep stays where it is.
  ScopedSleepingFlag flag(true);
  phxWorldPtr world = new phxWorld(hkpWorldCinfo{});
  NiPointer<phxCollisionObject> box = AddTestBox(hkpMotionType::MOTION_DYNAMIC, {0.0f, 0.0f, 10.0f, 0.0f}, {}, 1);
  world->AddObject(box);
  PhysicsTest::RunFrames(world, 0.5f);
  EXPECT_FLOAT_EQ(KitBody(box)->getPosition().z, 10.0f);
}

TEST(phxWorldEntityAdd, ContactPointsAreFoundOnABatchAddOnlyWithTheSetting) {
  for (uint32_t find : {0u, 1u}) {
    PhysicsTest::ScopedSetting setting("bFindContactPointsOnAdd:HAVOK", find);
    phxWorldPtr world = new phxWorld(hkpWorldCinfo{});
    NiPointer<phxCollisionObject> floor = AddTestBox(hkpMotionType::MOTION_FIXED, {}, {}, 1);
    // Resting a tenth inside the floor, and moving, so that it is awake.
    NiPointer<phxCollisionObject> box =
        AddTestBox(hkpMotionType::MOTION_DYNAMIC, {0.0f, 0.0f, 0.9f, 0.0f}, {0.0f, 0.0f, -0.01f, 0.0f}, 1);
    world->BeginAddBatch();
    world->AddObject(floor);
    world->AddObject(box);
    world->EndAddBatch(false);
    std::vector<hkpWorld::EntityContact> contacts;
    world->GetWorld()->getContacts(KitBody(box), contacts);
    if (find == 0) {
      EXPECT_TRUE(contacts.empty());
    } else {
      ASSERT_EQ(contacts.size(), 1u);
      EXPECT_EQ(contacts[0].m_other, KitBody(floor));
      EXPECT_GT(contacts[0].m_numPoints, 0);
    }
  }
}

TEST(phxWorldEntityAdd, TheFixedBodyIsInTheWorldAndHoldsAConstraintWithoutASecondBody) {
  phxWorldPtr world = new phxWorld(hkpWorldCinfo{});
  hkpRigidBody* fixed = world->GetFixedBody();
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->getWorld(), world->GetWorld());
  EXPECT_EQ(fixed->getMotionType(), hkpMotionType::MOTION_FIXED);
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 0u);
  // A body hung from the fixed body at its own centre does not fall.
  NiPointer<phxCollisionObject> box = AddTestBox(hkpMotionType::MOTION_DYNAMIC, {0.0f, 0.0f, 5.0f, 0.0f}, {}, 1);
  world->AddObject(box);
  auto* data = new hkpBallAndSocketConstraintData();
  data->m_pivots.m_translationB = {0.0f, 0.0f, 5.0f, 0.0f};
  auto* joint = new hkpConstraintInstance(KitBody(box), fixed, data);
  data->removeReference();
  world->LockForWrite();
  EXPECT_TRUE(world->GetWorld()->addConstraint(joint));
  world->UnlockWrite();
  EXPECT_TRUE(joint->isSimulated());
  KitBody(box)->activate();
  PhysicsTest::RunFrames(world, 0.5f);
  EXPECT_NEAR(KitBody(box)->getPosition().z, 5.0f, 0.05f);
  world->LockForWrite();
  world->GetWorld()->removeConstraint(joint);
  world->UnlockWrite();
  joint->removeReference();
}

TEST(phxWorldEntityAdd, WithDebugMultithreadedAChangeWithoutTheWriteMarkIsReported) {
  std::vector<std::string> texts;
  hkError::replaceInstance(new RecordingKitErrors(texts));
  {
    PhysicsTest::ScopedSetting plain("bDebugMultithreaded:HAVOK", 0u);
    phxWorldPtr world = new phxWorld(hkpWorldCinfo{});
    EXPECT_FALSE(world->GetWorld()->getMultithreadedAccessChecking());
  }
  PhysicsTest::ScopedSetting checks("bDebugMultithreaded:HAVOK", 1u);
  phxWorldPtr world = new phxWorld(hkpWorldCinfo{});
  EXPECT_TRUE(world->GetWorld()->getMultithreadedAccessChecking());
  // The wrapper marks the world for write around its changes.
  NiPointer<phxCollisionObject> marked = AddTestBox(hkpMotionType::MOTION_FIXED, {}, {}, 1);
  world->AddObject(marked);
  world->RemoveObject(marked);
  EXPECT_TRUE(texts.empty());
  // A change behind its back is reported, and still made.
  NiPointer<phxCollisionObject> unmarked = AddTestBox(hkpMotionType::MOTION_FIXED, {}, {}, 1);
  world->GetWorld()->addEntity(KitBody(unmarked));
  EXPECT_EQ(KitBody(unmarked)->getWorld(), world->GetWorld());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("not marked for write"), std::string::npos);
  world->LockForWrite();
  world->GetWorld()->removeEntity(KitBody(unmarked));
  world->UnlockWrite();
  EXPECT_EQ(texts.size(), 1u);
  hkError::replaceInstance(nullptr);
}
