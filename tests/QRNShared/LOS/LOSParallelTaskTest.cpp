// The line-of-sight worker pool: four named workers, work items claimed from
// the owner's counter each exactly once, the counter's values around a run,
// runs back to back, and a run already marked reported and still done.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "QRNShared/LOS/VLTLOSGenParallelTaskDispatcher.h"
#include "QXCore/AssertionCapture.h"

namespace {

// An owner whose task body counts the items each worker takes.
struct CountingOwner : VLTLOSGenParallelTaskOwner {
  // Atomics can be neither copied nor moved, so the vector gets its full size here, with each
  // count at zero, and is never resized.
  explicit CountingOwner(uint32_t items) : m_items(items), m_taken(items) {}
  void Body() {
    m_bodies.fetch_add(1);
    // The loop ends on a claim at or past m_items, so a body makes one claim more than the items
    // it takes, and the counter overshoots by one per worker.
    for (int32_t item = ClaimWorkItem(*this); item < int32_t(m_items); item = ClaimWorkItem(*this)) {
      m_taken[size_t(item)].fetch_add(1);
      // The set is shared by the workers and needs the lock; the counts above are atomic and do
      // not. Only a worker that took an item gets its id recorded.
      std::lock_guard<std::mutex> guard(m_lock);
      m_threads.insert(std::this_thread::get_id());
    }
  }
  uint32_t m_items;
  std::vector<std::atomic<int32_t>> m_taken;
  std::atomic<int32_t> m_bodies{0};
  std::mutex m_lock;
  std::set<std::thread::id> m_threads;
};

}  // namespace

TEST(LOSParallelTask, FourWorkersStartAndEveryItemIsTakenExactlyOnce) {
  VLTLOSGenParallelTaskDispatcher dispatcher;
  EXPECT_EQ(dispatcher.GetThreadCount(), 4u);
  EXPECT_EQ(dispatcher.GetUsableThreadCount(), 4u);
  CountingOwner owner(5000);
  owner.m_dispatcher = &dispatcher;
  RunOwnedTask(&owner, &CountingOwner::Body);
  EXPECT_EQ(owner.m_running.load(), -1);
  // Each worker runs the body once, even if the others have already drained the items.
  EXPECT_EQ(owner.m_bodies.load(), 4);
  for (uint32_t i = 0; i < owner.m_items; ++i) ASSERT_EQ(owner.m_taken[i].load(), 1) << "item " << i;
  EXPECT_EQ(owner.m_threads.count(std::this_thread::get_id()), 0u);
}

TEST(LOSParallelTask, WithNoItemsEachWorkerClaimsOneIndexAndTheCounterEndsAtFour) {
  VLTLOSGenParallelTaskDispatcher dispatcher;
  CountingOwner owner(0);
  // RunParallelTask is called directly here, so the test sets the counter to 0 itself. Going
  // through RunOwnedTask would leave -1 and hide the four failed claims.
  owner.m_running.store(0);
  dispatcher.RunParallelTask(&owner, &CountingOwner::Body);
  EXPECT_EQ(owner.m_running.load(), 4);
  EXPECT_EQ(owner.m_bodies.load(), 4);
  EXPECT_TRUE(owner.m_threads.empty());
}

TEST(LOSParallelTask, OneItemIsRunByExactlyOneWorker) {
  VLTLOSGenParallelTaskDispatcher dispatcher;
  CountingOwner owner(1);
  owner.m_dispatcher = &dispatcher;
  RunOwnedTask(&owner, &CountingOwner::Body);
  EXPECT_EQ(owner.m_taken[0].load(), 1);
  // The other workers find index 0 gone and leave without recording an id.
  EXPECT_EQ(owner.m_threads.size(), 1u);
}

TEST(LOSParallelTask, TasksBackToBackReuseTheCounter) {
  VLTLOSGenParallelTaskDispatcher dispatcher;
  CountingOwner owner(64);
  owner.m_dispatcher = &dispatcher;
  AssertionCapture capture;
  for (int run = 0; run < 20; ++run) RunOwnedTask(&owner, &CountingOwner::Body);
  EXPECT_EQ(owner.m_running.load(), -1);
  // 20 runs by 4 workers make 80 bodies. The counter must be back at -1 between runs, or the
  // report counted below would appear.
  EXPECT_EQ(owner.m_bodies.load(), 80);
  for (uint32_t i = 0; i < owner.m_items; ++i) EXPECT_EQ(owner.m_taken[i].load(), 20) << "item " << i;
  EXPECT_EQ(capture.Count("VLTLOSGenParallelTaskDispatcher::RunParallelTask is already running a parallel task"), 0);
}

TEST(LOSParallelTask, ARunWhileTheCounterIsSetIsReportedAndStillRuns) {
  VLTLOSGenParallelTaskDispatcher dispatcher;
  CountingOwner owner(10);
  owner.m_dispatcher = &dispatcher;
  // A counter other than -1 looks like a run in progress. Items 0 to 2 must still be taken, so
  // claiming has to restart at 0 and not go on from this 3.
  owner.m_running.store(3);
  AssertionCapture capture;
  RunOwnedTask(&owner, &CountingOwner::Body);
  EXPECT_EQ(capture.Count("VLTLOSGenParallelTaskDispatcher::RunParallelTask is already running a parallel task"), 1);
  for (uint32_t i = 0; i < owner.m_items; ++i) EXPECT_EQ(owner.m_taken[i].load(), 1) << "item " << i;
  EXPECT_EQ(owner.m_running.load(), -1);
}

TEST(LOSParallelTask, AnOwnerWithoutAPoolRunsItsTaskOnTheCallingThread) {
  CountingOwner owner(7);
  // m_dispatcher was left unset, so the one body claims all seven items itself.
  RunOwnedTask(&owner, &CountingOwner::Body);
  EXPECT_EQ(owner.m_bodies.load(), 1);
  EXPECT_EQ(owner.m_threads.size(), 1u);
  EXPECT_EQ(owner.m_threads.count(std::this_thread::get_id()), 1u);
  EXPECT_EQ(owner.m_running.load(), -1);
}
