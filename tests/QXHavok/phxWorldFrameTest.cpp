// The world's frame: the module's frame time (fixed steps of fMaxTime, the
// step cap and the carried rest), Update's fixed sub-steps, the add and
// removal batches spread over frames, keyframed bodies' drift and the
// frame listeners.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxIWorldFrameListener.h"

namespace {

NiPointer<phxCollisionObject> FrameTestBox(hkpMotionType type, float z) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = type;
  info.m_mass = 1.0f;
  info.m_position = {0.0f, 0.0f, z, 0.0f};
  return new phxCollisionObject(new phxRigidBody(info));
}

constexpr float kSixtieth = 1.0f / 60.0f;

}  // namespace

TEST(phxWorldFrame, FrameTimeCarriesTheRestAndCapsTheStepsOfAFrame) {
  struct Case {
    float maxTime;
    uint32_t maxSteps;
    std::vector<float> frames;
    float physicsTime;  // of the last frame
    float carried;      // after it
  };
  const Case cases[] = {
      {kSixtieth, 3, {0.01f}, 0.01f, 0.0f},                         // a short frame all at once
      {kSixtieth, 3, {0.1f}, 3 * kSixtieth, 0.1f - 3 * kSixtieth},  // capped at three steps
      {kSixtieth, 3, {0.1f, 0.0f}, 0.1f - 3 * kSixtieth, 0.0f},     // the rest comes next frame
      {kSixtieth, 1, {0.05f}, kSixtieth, 0.05f - kSixtieth},        // one step a frame
      {0.0f, 3, {0.05f}, 0.0f, 0.05f},                              // the stored 0 never steps
  };
  for (const Case& c : cases) {
    PhysicsTest::ScopedSetting step("fMaxTime:HAVOK", c.maxTime);
    PhysicsTest::ScopedSetting cap("uMaxNumPhysicsStepsPerUpdate:HAVOK", c.maxSteps);
    for (float frame : c.frames) phxWorld::SetFrameTime(frame, false);
    EXPECT_FLOAT_EQ(phxWorld::GetStepTime(), c.maxTime) << c.maxTime << " " << c.maxSteps;
    EXPECT_NEAR(phxWorld::GetFramePhysicsTime(), c.physicsTime, 1e-6f) << c.maxTime << " " << c.maxSteps;
    EXPECT_NEAR(phxWorld::GetCarriedTime(), c.carried, 1e-6f) << c.maxTime << " " << c.maxSteps;
  }
  // Complex mode takes its own step and cap.
  PhysicsTest::ScopedSetting complexStep("fMaxTimeComplex:HAVOK", 0.05f);
  phxWorld::SetFrameTime(0.2f, true);
  EXPECT_FLOAT_EQ(phxWorld::GetStepTime(), 0.05f);
  EXPECT_FLOAT_EQ(phxWorld::GetFramePhysicsTime(), 0.05f);
}

TEST(phxWorldFrame, SimulationTypesAndSolverIterationsFollowTheSettings) {
  for (auto [ini, type] : {std::pair{0, 1}, {1, 2}, {4, 3}, {2, 2}, {-1, 2}, {7, 2}})
    EXPECT_EQ(phxWorld::ToSimulationType(ini), type) << ini;
  {
    PhysicsTest::ScopedSetting step("fMaxTime:HAVOK", kSixtieth);
    EXPECT_EQ(phxWorld::GetSolverIterationsFor(kSixtieth), 4);
    EXPECT_EQ(phxWorld::GetSolverIterationsFor(2 * kSixtieth), 8);
    EXPECT_EQ(phxWorld::GetSolverIterationsFor(kSixtieth / 4), 2);
  }
  // fMaxTime 0 with a complex step of its own: the ratio is 1, no division by zero.
  PhysicsTest::ScopedSetting step("fMaxTime:HAVOK", 0.0f);
  EXPECT_EQ(phxWorld::GetSolverIterationsFor(0.05f), 4);
}

TEST(phxWorldFrame, UpdateStepsFixedSubStepsOnlyWhileEnabledAndWithTime) {
  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  NiPointer<phxCollisionObject> box = FrameTestBox(hkpMotionType::MOTION_DYNAMIC, 10.0f);
  world->AddObject(box);
  PhysicsTest::ScopedSetting step("fMaxTime:HAVOK", kSixtieth);
  // A frame of three steps' time steps three times, one of two steps twice.
  phxWorld::SetFrameTime(3 * kSixtieth, false);
  EXPECT_TRUE(world->Update(0));
  EXPECT_EQ(world->GetStepCount(), 3u);
  EXPECT_NEAR(world->GetWorld()->getCurrentTime(), 3 * kSixtieth, 1e-5);
  phxWorld::SetFrameTime(2 * kSixtieth, false);
  EXPECT_TRUE(world->Update(0));
  EXPECT_EQ(world->GetStepCount(), 5u);
  EXPECT_LT(box->GetRigidBody()->GetBody()->getPosition().z, 10.0f);
  // A disabled world does not step, nor one without a frame's time.
  world->SetEnabled(false);
  EXPECT_FALSE(world->Update(0));
  world->SetEnabled(true);
  phxWorld::SetFrameTime(0.0f, false);
  EXPECT_FALSE(world->Update(0));
  EXPECT_EQ(world->GetStepCount(), 5u);
  // Nor with a step time of 0, even with a frame's time.
  PhysicsTest::ScopedSetting stored("fMaxTime:HAVOK", 0.0f);
  phxWorld::SetFrameTime(0.5f, false);
  EXPECT_FALSE(world->Update(0));
  EXPECT_EQ(world->GetStepCount(), 5u);
}

TEST(phxWorldFrame, AFullAddQueueHandsAChunkOverFirstAndNothingIsLost) {
  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  std::vector<NiPointer<phxCollisionObject>> boxes;
  world->BeginAddBatch();
  for (uint32_t i = 0; i <= phxWorld::kPendingEntityCapacity; ++i) {
    boxes.push_back(FrameTestBox(hkpMotionType::MOTION_FIXED, float(i)));
    world->AddObject(boxes.back());
  }
  // The 3,001st found the queue full: a chunk went in first.
  EXPECT_EQ(world->GetWorld()->getNumEntities(), phxWorld::kEntityAddChunk);
  EXPECT_EQ(world->GetPendingAddCount(), phxWorld::kPendingEntityCapacity + 1 - phxWorld::kEntityAddChunk);
  world->EndAddBatch(false);
  EXPECT_EQ(world->GetWorld()->getNumEntities(), phxWorld::kPendingEntityCapacity + 1);
  EXPECT_EQ(world->GetPendingAddCount(), 0u);
  for (const auto& box : boxes) EXPECT_EQ(box->GetRigidBody()->GetBody()->getWorld(), world->GetWorld());
}

TEST(phxWorldFrame, PartialBatchesAddOneChunkAFrameAndUpdatesTheRest) {
  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  std::vector<NiPointer<phxCollisionObject>> boxes;
  phxWorld::SetFrameTime(0.0f, false);  // a new frame
  for (int batch = 0; batch < 2; ++batch) {
    world->BeginAddBatch();
    for (int i = 0; i < 150; ++i) {
      boxes.push_back(FrameTestBox(hkpMotionType::MOTION_FIXED, float(boxes.size())));
      world->AddObject(boxes.back());
    }
    world->EndAddBatch(true);
  }
  // Two partial ends in one frame: one chunk of 100.
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 100u);
  EXPECT_EQ(world->GetPendingAddCount(), 200u);
  world->Update(0);  // the chunk of this frame went in already
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 100u);
  phxWorld::SetFrameTime(0.0f, false);
  world->Update(0);
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 200u);
  phxWorld::SetFrameTime(0.0f, false);
  world->Update(0);
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 300u);
  EXPECT_EQ(world->GetPendingAddCount(), 0u);
  phxWorld::ResetFrameTime();
}

TEST(phxWorldFrame, RemovalsLeaveInChunksAndAnObjectWaitingToBeAddedIsNotQueuedForRemoval) {
  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  std::vector<NiPointer<phxCollisionObject>> boxes;
  for (int i = 0; i < 250; ++i) {
    boxes.push_back(FrameTestBox(hkpMotionType::MOTION_FIXED, float(i)));
    world->AddObject(boxes.back());
  }
  NiPointer<phxCollisionObject> waiting = FrameTestBox(hkpMotionType::MOTION_FIXED, -5.0f);
  world->BeginAddBatch();
  world->AddObject(waiting);
  world->BeginRemoveBatch();
  for (const auto& box : boxes) world->RemoveObject(box);
  world->RemoveObject(waiting);
  EXPECT_EQ(world->GetPendingRemoveCount(), 250u);  // the waiting one is not among them
  EXPECT_FALSE(world->ContainsObject(waiting));
  world->EndRemoveBatch(true);
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 150u);  // iEntityBatchRemoveRate, 100
  world->Update(0);
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 50u);
  world->EndAddBatch(false);
  EXPECT_EQ(waiting->GetRigidBody()->GetBody()->getWorld(), nullptr);
  world->EndRemoveBatch(false);  // closed already: the rest leaves at once
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 0u);
}

TEST(phxWorldFrame, KeyframedBodiesLoseOnlyDriftAboveAThousandth) {
  hkpWorldCinfo info;
  info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
  phxWorldPtr world = new phxWorld(info);
  NiPointer<phxCollisionObject> slow = FrameTestBox(hkpMotionType::MOTION_KEYFRAMED, 0.0f);
  NiPointer<phxCollisionObject> fast = FrameTestBox(hkpMotionType::MOTION_KEYFRAMED, 5.0f);
  world->AddObject(slow);
  world->AddObject(fast);
  slow->GetRigidBody()->GetBody()->setLinearVelocity({0.0005f, 0.0f, 0.0f, 0.0f});
  slow->GetRigidBody()->GetBody()->setAngularVelocity({0.0f, 0.0005f, 0.0f, 0.0f});
  fast->GetRigidBody()->GetBody()->setLinearVelocity({0.0f, 0.002f, 0.0f, 0.0f});
  fast->GetRigidBody()->GetBody()->setAngularVelocity({0.0f, 0.0f, -0.002f, 0.0f});
  PhysicsTest::ScopedSetting step("fMaxTime:HAVOK", kSixtieth);
  phxWorld::SetFrameTime(kSixtieth, false);
  ASSERT_TRUE(world->Update(0));
  EXPECT_NEAR(slow->GetRigidBody()->GetBody()->getLinearVelocity().x, 0.0005f, 1e-6f);
  EXPECT_NEAR(slow->GetRigidBody()->GetBody()->getAngularVelocity().y, 0.0005f, 1e-6f);
  EXPECT_EQ(fast->GetRigidBody()->GetBody()->getLinearVelocity().y, 0.0f);
  EXPECT_EQ(fast->GetRigidBody()->GetBody()->getAngularVelocity().z, 0.0f);
}

TEST(phxWorldFrame, ALockHolderReleasedTwiceLetsGoOnlyOnce) {
  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  world->LockForWrite();  // an outer holder of the same thread
  {
    phxWorldLock lock(world, phxWorldLock::kWrite);
    EXPECT_EQ(lock.GetMode(), phxWorldLock::kWrite);
    lock.Release();
    lock.Release();
    EXPECT_EQ(lock.GetMode(), phxWorldLock::kReleased);
    EXPECT_TRUE(world->GetWorld()->isMarkedForWrite());
  }
  EXPECT_TRUE(world->GetWorld()->isMarkedForWrite());  // the end of the scope released nothing more
  world->UnlockWrite();
  EXPECT_FALSE(world->GetWorld()->isMarkedForWrite());
  phxWorldLock none(nullptr, phxWorldLock::kRead);
  EXPECT_EQ(none.GetMode(), phxWorldLock::kReleased);
  // Without bUseWorldLock the world is not locked.
  PhysicsTest::ScopedSetting noLock("bUseWorldLock:HAVOK", 0u);
  phxWorldLock skipped(world, phxWorldLock::kWrite);
  EXPECT_FALSE(world->GetWorld()->isMarkedForWrite());
}

namespace {

// Records what a world tells it; notes its own deletion.
class RecordingFrameListener : public phxIWorldFrameListener {
 public:
  RecordingFrameListener(std::vector<float>& frames, int& postSteps, bool& deleted)
      : m_frames(frames), m_postSteps(postSteps), m_deleted(deleted) {}
  ~RecordingFrameListener() override { m_deleted = true; }
  void FrameUpdate(float physicsTime) override { m_frames.push_back(physicsTime); }
  void postSimulationCallback(hkpWorld*) override { ++m_postSteps; }

 private:
  std::vector<float>& m_frames;
  int& m_postSteps;
  bool& m_deleted;
};

}  // namespace

TEST(phxWorldFrame, FrameListenersHearEachSteppedUpdateOnceAndDieWithTheWorld) {
  std::vector<float> frames;
  int postSteps = 0;
  bool deleted = false;
  PhysicsTest::ScopedSetting step("fMaxTime:HAVOK", kSixtieth);
  {
    phxWorldPtr world = new phxWorld(hkpWorldCinfo{});
    world->AddFrameListener(std::make_unique<RecordingFrameListener>(frames, postSteps, deleted));
    world->AddFrameListener(nullptr);
    EXPECT_EQ(world->GetFrameListenerCount(), 1u);
    // Three sub-steps: three post-simulation calls, one frame call with the frame's time.
    phxWorld::SetFrameTime(3 * kSixtieth, false);
    EXPECT_TRUE(world->Update(0));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NEAR(frames[0], 3 * kSixtieth, 1e-6f);
    EXPECT_EQ(postSteps, 3);
    // Flag bit 0 skips the frame call, not the steps.
    phxWorld::SetFrameTime(kSixtieth, false);
    EXPECT_TRUE(world->Update(1));
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(postSteps, 4);
    // A frame that does not step tells nobody.
    world->SetEnabled(false);
    phxWorld::SetFrameTime(kSixtieth, false);
    EXPECT_FALSE(world->Update(0));
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_FALSE(deleted);
  }
  EXPECT_TRUE(deleted);
}
