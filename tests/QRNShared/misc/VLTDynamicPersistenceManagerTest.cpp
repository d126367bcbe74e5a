/*
 * Tests the manager that holds on to tasks and puts them back on the IO queue, and the recursive
 * lock around reference releases. The first test pauses an IOManager so that the queue counts
 * stand still, hands over tasks in different states, and only then lets them run. The manager must
 * be gone when that test ends, because the next one asserts that it starts without any. The lock
 * test looks at one lock from two threads.
 */
#include "QRNShared/misc/VLTDynamicPersistenceManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "QRNShared/RecordsTestSupport.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXMain/IOManager.h"
#include "QXMain/IOTask.h"

namespace {

// A task that counts its runs and its deletion.
class RequeueProbeTask : public IOTask {
 public:
  // The counters are borrowed pointers, so they must outlive the task. The run count is atomic
  // because the test polls it while the task may be running elsewhere.
  RequeueProbeTask(std::atomic<int>* runs, int* deaths) : IOTask(2), m_runs(runs), m_deaths(deaths) {}
  ~RequeueProbeTask() override { ++*m_deaths; }
  void Run() override { m_runs->fetch_add(1); }
  void Finish() override {}

 private:
  std::atomic<int>* m_runs;
  int* m_deaths;
};

// Polls up to 2000 times with a sleep of a millisecond between, so a condition that never comes
// true ends in a failed test and not in a hang. The last call catches a change during the final
// sleep.
bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 2000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

}  // namespace

TEST(VLTDynamicPersistenceManager, RequeueAddsOnlyTheTasksThatAreNotQueuedAndDestroyReleasesThem) {
  InitPerformanceFrequency();
  auto io = std::make_unique<IOManager>();
  IOManager::SetSingleton(io.get());
  // Paused before anything is queued, or a worker could take the waiting task before the counts
  // are read.
  io->Pause();
  CreateDynamicPersistenceManager();
  ASSERT_TRUE(VLTDynamicPersistenceManager::HasSingleton());
  std::atomic<int> runs{0};
  int deaths = 0;
  auto* waiting = new RequeueProbeTask(&runs, &deaths);
  auto* finished = new RequeueProbeTask(&runs, &deaths);
  // Set by hand, so that requeueing meets a task it has to pass over.
  finished->SetState(QXTask::kStateFinished);
  VLTDynamicPersistenceManager* manager = VLTDynamicPersistenceManager::GetSingleton();
  manager->AddTask(waiting);
  manager->AddTask(finished);
  manager->AddTask(nullptr);
  EXPECT_EQ(manager->GetTaskCount(), 2u);

  VLTDynamicPersistenceManager::RequeueTasks();
  EXPECT_EQ(waiting->GetState(), QXTask::kStateQueued);
  EXPECT_EQ(finished->GetState(), QXTask::kStateFinished);
  EXPECT_EQ(io->GetQueuedCount(), 1);
  // A queued task is not added a second time.
  VLTDynamicPersistenceManager::RequeueTasks();
  EXPECT_EQ(io->GetQueuedCount(), 1);
  io->Resume();
  ASSERT_TRUE(WaitFor([&] { return runs.load() == 1 && io->GetQueuedCount() == 0; }));
  io->WaitForCompletion(5);
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(deaths, 0);  // the list still holds both

  DestroyDynamicPersistenceManager();
  EXPECT_FALSE(VLTDynamicPersistenceManager::HasSingleton());
  io.reset();
  EXPECT_EQ(deaths, 2);
}

TEST(VLTDynamicPersistenceManager, UseWithoutAManagerIsReportedAndChangesNothing) {
  ASSERT_FALSE(VLTDynamicPersistenceManager::HasSingleton());
  ReportCapture capture;
  VLTDynamicPersistenceManager::RequeueTasks();
  DestroyDynamicPersistenceManager();
  EXPECT_EQ(capture.Count("QXTSingletonExplicit isn't initialized yet!"), 1);
  EXPECT_EQ(capture.Count("QXTSingletonExplicit wasn't ever initialized"), 1);
}

TEST(ReferenceReleaseLock, TheGuardHoldsTheLockRecursivelyAndFreesItAtTheLastRelease) {
  EXPECT_EQ(ReferenceReleaseLock::GetOwner(), 0u);
  std::atomic<bool> taken{false};
  std::thread other;
  {
    ReferenceReleaseLock outer;
    EXPECT_EQ(ReferenceReleaseLock::GetOwner(), uint32_t(GetCurrentThreadId()));
    {
      ReferenceReleaseLock inner;
      EXPECT_EQ(ReferenceReleaseLock::GetHoldCount(), 2u);
    }
    EXPECT_EQ(ReferenceReleaseLock::GetHoldCount(), 1u);
    // Another thread waits until the last hold goes.
    other = std::thread([&taken] {
      ReferenceReleaseLock lock;
      taken = true;
    });
    // Gives the other thread time to reach the lock; a late start cannot make the check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken.load());
  }
  // Joined only after the outer guard is gone: joining inside its scope would deadlock, since the
  // thread waits for that very lock.
  other.join();
  EXPECT_TRUE(taken.load());
  EXPECT_EQ(ReferenceReleaseLock::GetOwner(), 0u);
}
