// The physics kit's worker threads and per-thread memory routers: the
// system builds its queue and pool once, on the first multithreaded step,
// runs queued jobs on its workers; a router is set up once a thread, and a
// router shut down from another thread is reported as leaked yet shut down.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Win32/Win32Process.h"
#include "QXCore/QXSpinLock.h"
#include "QXHavok/HavokThreadMemoryRouter.h"
#include "QXHavok/HavokThreadMemoryRouterPool.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxEntityListener.h"
#include "QXHavok/phxIWorldStepListener.h"
#include "QXHavok/phxMultithreadedSystem.h"
#include "Platform/Havok/hkbBehaviorJobs.h"
#include "Platform/Havok/hkpPhysicsJobs.h"

namespace {

std::vector<std::string> g_debugOutput;
void CaptureDebugOutput(const char* text) { g_debugOutput.push_back(text != nullptr ? text : ""); }

void CountJob(void* argument) { static_cast<std::atomic<int>*>(argument)->fetch_add(1); }

class phxMultithreadedSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(m_system, nullptr); }
  void TearDown() override {
    m_system->Destroy();
    phxWorld::SetSimulationType(1);
  }
  PhysicsTest::ScopedWorkerSystem m_workers;
  phxMultithreadedSystem* m_system = m_workers.Get();
};

TEST_F(phxMultithreadedSystemTest, TheFirstMultithreadedStepBuildsOneWorkerAndItsThreadStaysTheOwner) {
  EXPECT_EQ(m_system->GetOwnerThread(), 0u);
  EXPECT_EQ(m_system->GetJobQueue(), nullptr);
  // A continuous world's step builds nothing.
  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  phxWorld::SetSimulationType(1);
  PhysicsTest::RunFrames(world, phxWorld::kFrameSeconds);
  EXPECT_EQ(m_system->GetOwnerThread(), 0u);
  phxWorld::SetSimulationType(4);
  PhysicsTest::RunFrames(world, phxWorld::kFrameSeconds);
  EXPECT_EQ(m_system->GetOwnerThread(), uint32_t(QXCurrentThreadId()));
  ASSERT_NE(m_system->GetThreadPool(), nullptr);
  // "iNumThreads:HAVOK" is in no INI file here: one worker.
  EXPECT_EQ(m_system->GetThreadPool()->getNumThreads(), 1);
  hkJobQueue* queue = m_system->GetJobQueue();
  std::thread other([this] { m_system->EnsureCreated(); });
  other.join();
  EXPECT_EQ(m_system->GetOwnerThread(), uint32_t(QXCurrentThreadId()));
  EXPECT_EQ(m_system->GetJobQueue(), queue);
  // Destroy clears everything; destroying again only clears fields.
  m_system->Destroy();
  EXPECT_EQ(m_system->GetJobQueue(), nullptr);
  EXPECT_EQ(m_system->GetThreadPool(), nullptr);
  m_system->Destroy();
  EXPECT_EQ(m_system->GetOwnerThread(), 0u);
}

TEST_F(phxMultithreadedSystemTest, QueuedJobsFromManyThreadsAllRunOnceOnTheWorkersAndTheStepper) {
  PhysicsTest::ScopedSetting threads("iNumThreads:HAVOK", uint32_t(3));
  m_system->EnsureCreated();
  EXPECT_EQ(m_system->GetThreadPool()->getNumThreads(), 3);
  std::atomic<int> ran{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < 4; ++p)
    producers.emplace_back([&] {
      for (int i = 0; i < 50; ++i) EXPECT_TRUE(m_system->QueueCallback(&CountJob, &ran));
    });
  for (std::thread& producer : producers) producer.join();
  m_system->RunQueuedJobs();
  EXPECT_EQ(ran.load(), 200);
  // A job type outside the room or without handler is refused.
  hkJob job;
  job.m_jobType = 9;
  EXPECT_FALSE(m_system->GetJobQueue()->addJob(job));
  EXPECT_FALSE(m_system->GetJobQueue()->registerJobHandler(phxMultithreadedSystem::kMaxJobTypes, nullptr));
}

TEST_F(phxMultithreadedSystemTest, ARouterIsSetUpOnceAThreadAndAForeignShutdownIsReportedButStillDone) {
  g_debugOutput.clear();
  Win32DebugOutputSink previous = Win32SetDebugOutputSink(&CaptureDebugOutput);
  const int32_t before = hkMemorySystem::getInstance().getLiveRouters();
  auto* router = new HavokThreadMemoryRouter("Worker", HavokThreadMemoryRouter::kDefaultStackSize, true, 1);
  router->IncRefCount();
  uint32_t owner = 0;
  std::thread worker([&] {
    router->SetUp();
    router->SetUp();  // twice: nothing changes
    EXPECT_EQ(hkMemoryRouter::getInstancePtr(), &router->GetRouter());
    EXPECT_TRUE(router->GetRouter().hasStack());
    // A second router on a thread that has one stays down.
    HavokThreadMemoryRouter second("Second", HavokThreadMemoryRouter::kDefaultStackSize, false, 1);
    EXPECT_FALSE(second.IsInitialised());
    owner = uint32_t(QXCurrentThreadId());
  });
  worker.join();
  EXPECT_TRUE(router->IsInitialised());
  EXPECT_EQ(router->GetOwnerThread(), owner);
  EXPECT_EQ(hkMemorySystem::getInstance().getLiveRouters(), before + 1);
  // This thread is not the owner.
  router->ShutDown();
  EXPECT_FALSE(router->IsInitialised());
  EXPECT_EQ(hkMemorySystem::getInstance().getLiveRouters(), before);
  ASSERT_EQ(g_debugOutput.size(), 1u);
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "Havok memory router for thread 0x%x - shutdown unsuccessful. Router instance leaked!\n", owner);
  EXPECT_EQ(g_debugOutput[0], expected);
  // Shut down on its own thread: no report.
  std::thread own([&] {
    router->SetUp();
    router->ShutDown();
    EXPECT_EQ(hkMemoryRouter::getInstancePtr(), nullptr);
  });
  own.join();
  EXPECT_EQ(g_debugOutput.size(), 1u);
  router->DecRefCount();
  Win32SetDebugOutputSink(previous);
}

TEST_F(phxMultithreadedSystemTest, ASetUpAfterTheMemorySystemWentDownGivesNoRouterInsteadOfWaiting) {
  ASSERT_TRUE(HavokThreadMemoryRouter::IsMemorySystemReady());
  HavokThreadMemoryRouter::SetMemorySystemReady(false);
  HavokThreadMemoryRouter router("Late", HavokThreadMemoryRouter::kDefaultStackSize, true, 1);
  std::thread late([&] {
    router.SetUp();  // returns at once: the memory system will not come back
    EXPECT_EQ(hkMemoryRouter::getInstancePtr(), nullptr);
  });
  late.join();
  EXPECT_FALSE(router.IsInitialised());
  HavokThreadMemoryRouter::SetMemorySystemReady(true);
}

}  // namespace

// The system's workers each take a router of its pool as they start and shut
// it down as they end; the pool gives at most 16, one a thread, and a
// holder whose thread unregistered is free again.
TEST_F(phxMultithreadedSystemTest, EachWorkerHoldsARouterOfThePoolWhileItRunsAndThePoolHoldsSixteen) {
  PhysicsTest::ScopedSetting threads("iNumThreads:HAVOK", uint32_t(3));
  m_system->EnsureCreated();
  HavokThreadMemoryRouterPool* pool = m_system->GetRouterPool();
  ASSERT_NE(pool, nullptr);
  for (int i = 0; i < 1000 && pool->GetTakenCount() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(pool->GetTakenCount(), 3u);
  g_debugOutput.clear();
  Win32DebugOutputSink previous = Win32SetDebugOutputSink(&CaptureDebugOutput);
  m_system->Destroy();  // the workers unregister on their own threads: nothing leaks
  Win32SetDebugOutputSink(previous);
  EXPECT_TRUE(g_debugOutput.empty());
  EXPECT_EQ(m_system->GetRouterPool(), nullptr);

  HavokThreadMemoryRouterPool own;
  std::atomic<int> registered{0}, refused{0};
  std::vector<std::thread> callers;
  std::atomic<bool> release{false};
  for (int i = 0; i < 18; ++i) {
    callers.emplace_back([&] {
      if (own.Register()) {
        registered.fetch_add(1);
        EXPECT_FALSE(own.Register());  // one a thread
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(own.Unregister());
      } else {
        refused.fetch_add(1);
        EXPECT_FALSE(own.Unregister());
      }
    });
  }
  for (int i = 0; i < 2000 && registered.load() + refused.load() < 18; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(registered.load(), 16);
  EXPECT_EQ(refused.load(), 2);
  release.store(true);
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(own.GetTakenCount(), 0u);
  std::thread again([&] {
    EXPECT_TRUE(own.Register());
    EXPECT_TRUE(own.Unregister());
  });
  again.join();
}

// The queue knows the kit's simulation and collision-query jobs and the
// behaviour jobs; a step job steps its world, a query job casts its rays,
// and a behaviour job's record reaches its sub-type's function whole.
namespace {

std::atomic<int> g_behaviorRuns{0};

}  // namespace

TEST_F(phxMultithreadedSystemTest, CreateRegistersTheSimulationQueryAndBehaviourJobsAndTheyRunOnTheWorkers) {
  PhysicsTest::ScopedSetting threads("iNumThreads:HAVOK", uint32_t(2));
  m_system->EnsureCreated();
  hkJobQueue* queue = m_system->GetJobQueue();
  for (int32_t type : {phxMultithreadedSystem::kDynamicsJobType, phxMultithreadedSystem::kCollideJobType,
                       phxMultithreadedSystem::kBehaviorJobType, phxMultithreadedSystem::kCallbackJobType})
    EXPECT_TRUE(queue->isJobTypeRegistered(type)) << type;
  EXPECT_FALSE(queue->isJobTypeRegistered(9));

  // Two worlds, each with a box resting 1 m above its origin, stepped by one job each.
  hkpWorldCinfo info;
  phxWorldPtr first = new phxWorld(info), second = new phxWorld(info);
  phxWorld* const worlds[2] = {first, second};
  std::vector<NiPointer<phxRigidBody>> boxes;
  for (phxWorld* world : worlds)
    boxes.push_back(PhysicsTest::DropBox(world, NiPoint3(0, 0, PhysicsGlue::ToWorld(1.0f))));
  for (phxWorld* world : worlds)
    EXPECT_TRUE(m_system->QueueJob(hkpPhysicsJobs::makeStepJob(world->GetWorld(), 1.0f / 60.0f)));
  m_system->RunQueuedJobs();
  for (phxWorld* world : worlds) EXPECT_NEAR(world->GetWorld()->getCurrentTime(), 1.0 / 60.0, 1e-6);
  EXPECT_LT(boxes[0]->GetBody()->getPosition().z, 1.0f) << "gravity pulled the box down in its step";

  // A batch of rays: down through the box hits it, beside it meets nothing.
  hkpWorldRayCastCommand rays[2];
  rays[0].m_from = {0.0f, 0.0f, 5.0f, 0.0f};
  rays[0].m_to = {0.0f, 0.0f, -5.0f, 0.0f};
  rays[1].m_from = {20.0f, 0.0f, 5.0f, 0.0f};
  rays[1].m_to = {20.0f, 0.0f, -5.0f, 0.0f};
  EXPECT_TRUE(m_system->QueueJob(hkpPhysicsJobs::makeRayCastJob(first->GetWorld(), rays, 2)));
  m_system->RunQueuedJobs();
  EXPECT_TRUE(rays[0].m_hasHit);
  EXPECT_EQ(rays[0].m_hit.m_entity, boxes[0]->GetBody());
  EXPECT_FALSE(rays[1].m_hasHit);

  // A behaviour record without graph runs nothing; a record of a sub-type past the kit's three is refused.
  hkbBehaviorJob record;
  record.m_afterUpdate = [](void*, hkbContext&) { g_behaviorRuns.fetch_add(1); };
  EXPECT_TRUE(m_system->QueueJob(hkbBehaviorJobs::makeJob(phxMultithreadedSystem::kBehaviorJobType,
                                                          hkbBehaviorJobs::kUpdate, record)));
  m_system->RunQueuedJobs();
  EXPECT_EQ(g_behaviorRuns.load(), 0);
  EXPECT_FALSE(m_system->QueueJob(hkbBehaviorJobs::makeJob(phxMultithreadedSystem::kBehaviorJobType,
                                                           hkbBehaviorJobs::SubType(3), record)));
  for (size_t i = 0; i < boxes.size(); ++i) {
    phxWorld* world = worlds[i];
    world->LockForWrite();
    world->GetWorld()->removeEntity(boxes[i]->GetBody());
    world->UnlockWrite();
  }
}

// A job type's handler set: the sub-type picks the processing function, a
// pop that refuses drops the record, a finish that does not answer 1 has the
// job run again, sixteen times at most.
namespace {

std::atomic<int> g_firstRuns{0}, g_secondRuns{0};
void FirstJob(hkJobQueue&, const hkJob&) { g_firstRuns.fetch_add(1); }
void SecondJob(hkJobQueue&, const hkJob&) { g_secondRuns.fetch_add(1); }
int32_t PopUnlessMarked(const hkJob& queued, hkJob& worker) {
  worker = queued;
  return queued.m_data[0] == 0xFF ? 1 : 0;
}
int32_t NeverFinished(const hkJob&) { return 0; }

}  // namespace

TEST(hkJobQueueHandlers, TheSubTypePicksTheFunctionARefusedPopDropsTheJobAndAnUnfinishedJobRunsAtMostSixteenTimes) {
  hkJobQueue queue(hkJobQueueCinfo{});
  hkJobHandlerFuncs funcs;
  funcs.m_processFunctions[0] = &FirstJob;
  funcs.m_processFunctions[1] = &SecondJob;
  funcs.m_numProcessFunctions = 2;
  funcs.m_popFunction = &PopUnlessMarked;
  ASSERT_TRUE(queue.registerJobFuncs(3, funcs));
  EXPECT_FALSE(queue.registerJobFuncs(3, funcs)) << "registered once";
  EXPECT_FALSE(queue.registerJobHandler(3, &FirstJob));
  hkJobHandlerFuncs none;
  EXPECT_FALSE(queue.registerJobFuncs(4, none)) << "no processing function";
  hkJob job;
  job.m_jobType = 3;
  job.m_jobSubType = 1;
  EXPECT_TRUE(queue.addJob(job));
  job.m_jobSubType = 0;
  EXPECT_TRUE(queue.addJob(job));
  job.m_data[0] = 0xFF;
  EXPECT_TRUE(queue.addJob(job));
  job.m_jobSubType = 2;
  EXPECT_FALSE(queue.addJob(job)) << "no third function";
  EXPECT_EQ(queue.processAllJobs(), 2);
  queue.waitForCompletion();
  EXPECT_EQ(g_firstRuns.load(), 1);
  EXPECT_EQ(g_secondRuns.load(), 1);

  funcs.m_popFunction = nullptr;
  funcs.m_finishFunction = &NeverFinished;
  ASSERT_TRUE(queue.registerJobFuncs(5, funcs));
  job.m_jobType = 5;
  job.m_jobSubType = 1;
  EXPECT_TRUE(queue.addJob(job));
  queue.processAllJobs();
  queue.waitForCompletion();
  EXPECT_EQ(g_secondRuns.load(), 17);
  g_firstRuns = 0;
  g_secondRuns = 0;
}

// A multithreaded world's step runs as a job on a worker, the frame's thread
// waiting: the listeners the step tells take the world's write lock again on
// the worker without waiting on the frame's thread, and the step's data
// updates follow the frame thread's sync mode. A thread that already holds
// the lock steps on its own.
namespace {

struct HeardStep {
  uint32_t thread = 0;
  uint32_t lockWriter = 0;
  int32_t syncMode = -1;
  int count = 0;
};

class LockingStepListener : public phxIWorldStepListener {
 public:
  LockingStepListener(phxWorld* world, HeardStep& heard) : m_world(world), m_heard(heard) {}
  void Step(float, float) override {
    phxWorldLock lock(m_world, phxWorldLock::kWrite);
    m_heard.thread = uint32_t(QXCurrentThreadId());
    m_heard.syncMode = phxCollisionObject::GetThreadSyncMode();
    ++m_heard.count;
  }
  void PostStep() override {}

 private:
  phxWorld* m_world;
  HeardStep& m_heard;
};

class LockingEntityListener : public phxEntityListener {
 public:
  LockingEntityListener(phxWorld* world, HeardStep& heard) : phxEntityListener(1, true), m_world(world), m_heard(heard) {}
  void Step(float) override {
    phxWorldLock lock(m_world, phxWorldLock::kWrite);
    m_heard.thread = uint32_t(QXCurrentThreadId());
    m_heard.lockWriter = m_world->GetLockWriter();
    ++m_heard.count;
  }

 private:
  phxWorld* m_world;
  HeardStep& m_heard;
};

}  // namespace

TEST_F(phxMultithreadedSystemTest, AMultithreadedStepRunsOnAWorkerWhereItsListenersTakeTheWorldsLockAgain) {
  PhysicsTest::ScopedSetting step("fMaxTime:HAVOK", phxWorld::kFrameSeconds);
  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  NiPointer<phxRigidBody> box = PhysicsTest::DropBox(world, NiPoint3(0, 0, PhysicsGlue::ToWorld(1.0f)));
  const float height = box->GetBody()->getPosition().z;
  HeardStep heardBefore, heardAfter;
  LockingStepListener before(world, heardBefore);
  LockingEntityListener after(world, heardAfter);
  world->AddEntityListener(&after);
  const uint32_t self = uint32_t(QXCurrentThreadId());

  phxWorld::SetSimulationType(4);
  phxCollisionObject::SetThreadSyncMode(1);
  world->AddStepListener(&before);
  phxWorld::SetFrameTime(2 * phxWorld::kFrameSeconds, false);
  EXPECT_TRUE(world->Update(0));
  phxCollisionObject::SetThreadSyncMode(0);
  EXPECT_EQ(heardBefore.count, 2) << "told before each of the two substeps";
  EXPECT_EQ(heardAfter.count, 2);
  EXPECT_NE(heardBefore.thread, self) << "the step ran on the frame's thread";
  EXPECT_NE(heardBefore.thread, 0u);
  EXPECT_EQ(heardAfter.thread, heardBefore.thread);
  EXPECT_EQ(heardAfter.lockWriter, heardAfter.thread) << "the worker's job holds the write lock";
  EXPECT_EQ(heardBefore.syncMode, 1) << "the worker steps in the frame thread's sync mode";
  EXPECT_EQ(world->GetLockWriter(), 0u) << "the lock is free once the step is over";
  EXPECT_NEAR(world->GetWorld()->getCurrentTime(), 2.0 / 60.0, 1e-6);
  EXPECT_LT(box->GetBody()->getPosition().z, height) << "the box fell in the worker's step";

  // The frame's thread holding the write lock steps itself (a worker would wait on it).
  world->LockForWrite();
  world->AddStepListener(&before);
  phxWorld::SetFrameTime(phxWorld::kFrameSeconds, false);
  EXPECT_TRUE(world->Update(0));
  world->UnlockWrite();
  EXPECT_EQ(heardBefore.thread, self);
  EXPECT_EQ(heardAfter.thread, self);
  EXPECT_EQ(heardBefore.count, 3);

  // A world updated from within a job steps on that job's thread (waiting
  // there for another job would wait for itself).
  struct Nested {
    phxWorld* world;
    uint32_t thread = 0;
    bool stepped = false;
  } nested{world};
  world->AddStepListener(&before);
  phxWorld::SetFrameTime(phxWorld::kFrameSeconds, false);
  ASSERT_TRUE(m_system->QueueCallback(
      [](void* argument) {
        auto* job = static_cast<Nested*>(argument);
        job->thread = uint32_t(QXCurrentThreadId());
        job->stepped = job->world->Update(0);
      },
      &nested));
  m_system->RunQueuedJobs();
  EXPECT_TRUE(nested.stepped);
  EXPECT_EQ(heardBefore.thread, nested.thread);
  EXPECT_EQ(heardBefore.count, 4);

  world->RemoveEntityListener(&after);
  world->LockForWrite();
  world->GetWorld()->removeEntity(box->GetBody());
  world->UnlockWrite();
}
