// Runs of items shared between the physics workers and the calling thread:
// the batches split a run into contiguous stretches that cover every item
// once, and every item of a run is handed to the function exactly once,
// whether the workers take part or the calling thread does it all.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxMultithreadedSystem.h"

namespace {

constexpr uint32_t kWorkers = 4;

// What a run saw: how often each item came, how many calls, and whether
// each call ran as a job and on which thread.
struct Seen {
  explicit Seen(uint32_t count) : m_items(count) {
    for (std::atomic<int>& item : m_items) item.store(0);
  }
  std::vector<std::atomic<int>> m_items;
  std::atomic<int> m_calls{0};
  std::atomic<int> m_callsOffAJob{0};
  std::atomic<int> m_badRanges{0};
};

void Count(void* argument, uint32_t first, uint32_t end) {
  Seen& seen = *static_cast<Seen*>(argument);
  seen.m_calls.fetch_add(1);
  if (!phxMultithreadedSystem::IsRunningJob()) seen.m_callsOffAJob.fetch_add(1);
  if (first >= end || end > seen.m_items.size()) {
    seen.m_badRanges.fetch_add(1);
    return;
  }
  for (uint32_t i = first; i < end; ++i) seen.m_items[i].fetch_add(1);
}

int TimesSeen(const Seen& seen, uint32_t item) { return seen.m_items[item].load(); }

}  // namespace

TEST(phxMultithreadedBatchesTest, BatchesAreContiguousNearEqualAndCoverEveryItemOnce) {
  for (uint32_t count : {0u, 1u, kWorkers - 1, kWorkers, kWorkers + 1, 40u}) {
    for (uint32_t batches : {1u, 2u, kWorkers, kWorkers + 1, 2 * (kWorkers + 1), 64u}) {
      uint32_t next = 0, smallest = count, largest = 0;
      for (uint32_t index = 0; index < batches; ++index) {
        uint32_t first = 99, end = 99;
        phxMultithreadedSystem::GetBatch(count, batches, index, first, end);
        EXPECT_EQ(first, next) << count << " items, batch " << index << " of " << batches;
        EXPECT_LE(first, end);
        next = end;
        smallest = std::min(smallest, end - first);
        largest = std::max(largest, end - first);
      }
      EXPECT_EQ(next, count) << count << " items in " << batches << " batches";
      EXPECT_LE(largest - smallest, 1u) << count << " items in " << batches << " batches";
    }
  }
  // An index past the batches, or no batches, is an empty stretch at the end.
  uint32_t first = 0, end = 0;
  phxMultithreadedSystem::GetBatch(40, 5, 5, first, end);
  EXPECT_EQ(first, 40u);
  EXPECT_EQ(end, 40u);
  phxMultithreadedSystem::GetBatch(40, 0, 0, first, end);
  EXPECT_EQ(first, 40u);
  EXPECT_EQ(end, 40u);
}

TEST(phxMultithreadedBatchesTest, EveryItemOfARunIsHandedOverOnceWithAndWithoutWorkers) {
  PhysicsTest::ScopedWorkerSystem workers;
  phxMultithreadedSystem* system = workers.Get();
  ASSERT_NE(system, nullptr);
  const std::vector<uint32_t> counts{0, 1, kWorkers - 1, kWorkers, 40};

  // Before the workers exist the calling thread runs a run in one call, as a job.
  for (uint32_t count : counts) {
    Seen seen(count);
    EXPECT_EQ(system->RunInBatches(count, &Count, &seen), count == 0 ? 0u : 1u);
    EXPECT_EQ(seen.m_calls.load(), count == 0 ? 0 : 1);
    EXPECT_EQ(seen.m_callsOffAJob.load(), 0);
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(TimesSeen(seen, i), 1) << count << " items, item " << i;
  }

  PhysicsTest::ScopedSetting threads("iNumThreads:HAVOK", kWorkers);
  system->EnsureCreated();
  ASSERT_EQ(system->GetThreadPool()->getNumThreads(), int32_t(kWorkers));
  // Many runs back to back, so that some find the workers watching and some asleep.
  for (int round = 0; round < 50; ++round) {
    for (uint32_t count : counts) {
      Seen seen(count);
      const uint32_t batches = system->RunInBatches(count, &Count, &seen);
      EXPECT_EQ(batches, count <= 1 ? count : std::min(count, 2 * (kWorkers + 1))) << count << " items";
      EXPECT_EQ(seen.m_calls.load(), int(batches)) << count << " items";
      EXPECT_EQ(seen.m_callsOffAJob.load(), 0);
      EXPECT_EQ(seen.m_badRanges.load(), 0);
      for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(TimesSeen(seen, i), 1) << count << " items, item " << i;
    }
    if (round % 10 == 9) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  // Within a job a run does not wait for the workers: all of it runs on the job's thread, in one call.
  struct Nested {
    phxMultithreadedSystem* m_system;
    Seen m_seen{40};
    uint32_t m_batches = 0;
    std::thread::id m_thread;
    std::thread::id m_ranOn;
  } nested{system};
  ASSERT_TRUE(system->RunOnWorker(
      [](void* argument) {
        Nested& inner = *static_cast<Nested*>(argument);
        inner.m_thread = std::this_thread::get_id();
        inner.m_batches = inner.m_system->RunInBatches(
            40,
            [](void* item, uint32_t first, uint32_t end) {
              Count(&static_cast<Nested*>(item)->m_seen, first, end);
              static_cast<Nested*>(item)->m_ranOn = std::this_thread::get_id();
            },
            &inner);
      },
      &nested));
  EXPECT_EQ(nested.m_batches, 1u);
  EXPECT_EQ(nested.m_seen.m_calls.load(), 1);
  EXPECT_EQ(nested.m_ranOn, nested.m_thread);
  EXPECT_NE(nested.m_thread, std::this_thread::get_id());
  for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(TimesSeen(nested.m_seen, i), 1) << "item " << i;
}
