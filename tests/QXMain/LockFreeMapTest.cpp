#include "QXMain/LockFreeMap.h"

#include "TaskTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex g_debugLock;
std::vector<std::string> g_debugOutput;

void CaptureDebugOutput(const char* text) {
  std::lock_guard<std::mutex> guard(g_debugLock);
  g_debugOutput.push_back(text);
}

std::vector<int64_t> IterateKeys(LockFreeMap& map, bool crossBuckets) {
  std::vector<int64_t> keys;
  LockFreeMap::Iterator iteration;
  iteration.Start();
  int64_t key = 0;
  QXTaskPtr value;
  while (map.GetNext(iteration, key, value, crossBuckets)) keys.push_back(key);
  return keys;
}

}  // namespace

TEST(LockFreeMapTest, InsertRefusesOrReplacesAPresentKey) {
  TaskJournal journal;
  {
    LockFreeMap map(2, 4, 12);
    QXTaskPtr first(new ProbeTask(&journal, 1));
    QXTaskPtr second(new ProbeTask(&journal, 2));
    EXPECT_TRUE(map.Insert(7, first, false));
    EXPECT_FALSE(map.Insert(7, second, false));
    EXPECT_EQ(map.GetCount(), 1);
    QXTaskPtr found;
    ASSERT_TRUE(map.Get(7, found));
    EXPECT_EQ(found, first);
    EXPECT_EQ(second->GetRefCount(), 1u);  // the refused node's reference went back

    EXPECT_TRUE(map.Insert(7, second, true));
    EXPECT_EQ(map.GetCount(), 1);
    ASSERT_TRUE(map.Get(7, found));
    EXPECT_EQ(found, second);

    EXPECT_FALSE(map.Remove(8));
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_TRUE(map.Remove(7));
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_FALSE(map.Get(7, found));
  }
  EXPECT_EQ(journal.m_destroyed.load(), 2);
}

TEST(LockFreeMapTest, IterationVisitsBucketsInOrderAndKeysAscending) {
  TaskJournal journal;
  LockFreeMap map(2, 2, 12);
  QXTaskPtr task(new ProbeTask(&journal, 1));
  for (int64_t key : {8, 2, 6, 3}) ASSERT_TRUE(map.Insert(key, task, false));  // 8, 2, 6 in bucket 0; 3 in 1

  LockFreeMap::Iterator iteration;
  iteration.Start();
  int64_t key = 0;
  QXTaskPtr value;
  std::vector<int64_t> bucketZero;
  while (map.GetNext(iteration, key, value, false)) bucketZero.push_back(key);
  EXPECT_EQ(bucketZero, (std::vector<int64_t>{2, 6, 8}));
  EXPECT_EQ(iteration.m_bucket, 1u);
  EXPECT_FALSE(iteration.IsExhausted());

  EXPECT_EQ(IterateKeys(map, true), (std::vector<int64_t>{2, 6, 8, 3}));
}

// Empty buckets before, between and after the entries: an iteration across
// buckets skips them, one that stays in its bucket stops at the first bucket
// without entries and names the next, and running off the last bucket
// exhausts the iteration.
TEST(LockFreeMapTest, IterationPassesOverEmptyBuckets) {
  TaskJournal journal;
  QXTaskPtr task(new ProbeTask(&journal, 1));
  struct Case {
    std::vector<int64_t> keys;  // 8 buckets: bucket = key % 8
    std::vector<int64_t> visited;
    uint32_t bucketAfterFirstStop;
    bool exhaustedAfterFirstStop;
  };
  const Case cases[] = {
      {{}, {}, 1, false},
      {{7}, {7}, 1, false},
      {{3, 11, 6}, {3, 11, 6}, 1, false},
      {{0, 8, 5}, {0, 8, 5}, 1, false},
  };
  for (const Case& c : cases) {
    LockFreeMap map(2, 8, 12);
    for (int64_t key : c.keys) ASSERT_TRUE(map.Insert(key, task, false));
    EXPECT_EQ(IterateKeys(map, true), c.visited);

    LockFreeMap::Iterator iteration;
    iteration.Start();
    int64_t key = 0;
    QXTaskPtr value;
    while (map.GetNext(iteration, key, value, false)) {
    }
    EXPECT_EQ(iteration.m_bucket, c.bucketAfterFirstStop);
    EXPECT_EQ(iteration.IsExhausted(), c.exhaustedAfterFirstStop);

    iteration.Start(7);
    while (map.GetNext(iteration, key, value, false)) {
    }
    EXPECT_TRUE(iteration.IsExhausted());
    // An exhausted iteration answers nothing, also after an insertion.
    ASSERT_TRUE(map.Insert(15, task, false));
    EXPECT_FALSE(map.GetNext(iteration, key, value, true));
  }
}

TEST(LockFreeMapTest, RemoveValueFindsTheTaskByIdentityInAnyBucket) {
  TaskJournal journal;
  LockFreeMap map(2, 4, 12);
  QXTaskPtr wanted(new ProbeTask(&journal, 1));
  QXTaskPtr other(new ProbeTask(&journal, 2));
  ASSERT_TRUE(map.Insert(1, other, false));
  ASSERT_TRUE(map.Insert(2, wanted, false));
  ASSERT_TRUE(map.Insert(6, wanted, false));  // same task twice, bucket 2
  EXPECT_TRUE(map.RemoveValue(wanted));
  EXPECT_EQ(IterateKeys(map, true), (std::vector<int64_t>{1, 6}));
  EXPECT_TRUE(map.RemoveValue(wanted));
  EXPECT_FALSE(map.RemoveValue(wanted));
  EXPECT_EQ(map.GetCount(), 1);
}

TEST(LockFreeMapTest, AThreadPastTheLimitGetsNoInterfaceAndADebuggerMessageUntilAThreadEnds) {
  TaskJournal journal;
  LockFreeMap map(2, 4, 12);
  QXTaskPtr task(new ProbeTask(&journal, 1));
  ASSERT_TRUE(map.Insert(1, task, false));  // this thread: record 0
  // The second thread keeps its record until the third one has tried.
  HANDLE holding = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  bool secondInserted = false;
  std::thread second([&] {
    secondInserted = map.Insert(2, task, false);
    SetEvent(holding);
    WaitForSingleObject(release, INFINITE);
  });
  WaitForSingleObject(holding, INFINITE);
  EXPECT_TRUE(secondInserted);
  EXPECT_EQ(map.GetThreadInterfaceCount(), 2u);

  g_debugOutput.clear();
  Win32DebugOutputSink previous = Win32SetDebugOutputSink(&CaptureDebugOutput);
  bool thirdInserted = true;
  DWORD thirdThread = 0;
  std::thread([&] {
    thirdThread = GetCurrentThreadId();
    thirdInserted = map.Insert(3, task, false);
    thirdInserted = map.Insert(3, task, false) || thirdInserted;  // a second failed lookup changes nothing
  }).join();
  Win32SetDebugOutputSink(previous);

  EXPECT_FALSE(thirdInserted);
  EXPECT_EQ(map.GetCount(), 2);
  char expected[260];
  std::snprintf(expected, sizeof(expected),
                "Could not add new interface for thread %08X in ThreadSpecificInterfaceManager::AddInterface.  "
                "Max threads is: %i\n",
                static_cast<unsigned>(thirdThread), 2);
  ASSERT_EQ(g_debugOutput.size(), 2u);
  EXPECT_EQ(g_debugOutput[0], expected);

  // When the second thread ends its record comes back: a new thread gets it.
  SetEvent(release);
  second.join();
  EXPECT_EQ(map.GetThreadInterfaceCount(), 1u);
  bool fourthInserted = false;
  std::thread([&] { fourthInserted = map.Insert(4, task, false); }).join();
  EXPECT_TRUE(fourthInserted);
  EXPECT_EQ(map.GetCount(), 3);
  CloseHandle(holding);
  CloseHandle(release);
}

TEST(LockFreeMapTest, ANodeGuardedByAnotherThreadsHazardSurvivesScansUntilReleased) {
  TaskJournal journal;
  LockFreeMap map(2, 1, 1);  // retire threshold 1: every unlink scans at once
  ProbeTask* guarded = new ProbeTask(&journal, 1);
  ASSERT_TRUE(map.Insert(5, guarded, false));
  ASSERT_TRUE(map.Insert(9, new ProbeTask(&journal, 2), false));

  // The other thread's search stops on key 5 and leaves its hazard entries set.
  LockFreeMapInterface* reader = nullptr;
  std::thread([&] {
    reader = map.GetThreadInterface();
    EXPECT_TRUE(reader->Find(0, 5));
  }).join();

  ASSERT_TRUE(map.Remove(5));
  ASSERT_TRUE(map.Remove(9));  // this scan no longer guards 5 itself: only the reader does
  EXPECT_EQ(journal.m_destroyed.load(), 0);
  EXPECT_EQ(guarded->GetRefCount(), 1u);  // the node's reference, intact
  EXPECT_EQ(guarded->m_id, 1);
  QXTaskPtr found;
  EXPECT_FALSE(map.Get(5, found));

  reader->ClearHazards();
  QXTaskPtr spare(new ProbeTask(&journal, 3));
  ASSERT_TRUE(map.Insert(11, spare, false));
  ASSERT_TRUE(map.Remove(11));  // the next scan frees the nodes of 5 and 9
  EXPECT_EQ(journal.m_destroyed.load(), 2);
}

TEST(LockFreeMapTest, ConcurrentInsertFindAndRemoveKeepTheMapExact) {
  constexpr int kThreads = 6;
  constexpr int kKeysPerThread = 400;
  TaskJournal journal;
  {
    std::vector<QXTaskPtr> tasks;
    for (int i = 0; i < kThreads; ++i) tasks.emplace_back(new ProbeTask(&journal, i));
    LockFreeMap map(kThreads + 2, 4, 12);  // writers, the reader and this thread
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    // An iterating reader checks that keys within a bucket always ascend.
    std::thread reader([&] {
      while (!stop.load()) {
        LockFreeMap::Iterator iteration;
        iteration.Start();
        int64_t key = 0;
        int64_t last = -1;
        uint32_t bucket = 0;
        QXTaskPtr value;
        while (map.GetNext(iteration, key, value, true)) {
          if (iteration.m_bucket == bucket && key <= last) failures.fetch_add(1);
          bucket = iteration.m_bucket;
          last = key;
        }
      }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
      writers.emplace_back([&, t] {
        // Interleaved key ranges: every thread works on every bucket.
        for (int i = 0; i < kKeysPerThread; ++i) {
          const int64_t key = static_cast<int64_t>(i) * kThreads + t;
          if (!map.Insert(key, tasks[t], false)) failures.fetch_add(1);
        }
        for (int i = 0; i < kKeysPerThread; i += 2) {
          const int64_t key = static_cast<int64_t>(i) * kThreads + t;
          QXTaskPtr value;
          if (!map.Get(key, value) || value != tasks[t]) failures.fetch_add(1);
          if (!map.Remove(key)) failures.fetch_add(1);
          if (map.Remove(key)) failures.fetch_add(1);
        }
      });
    }
    for (std::thread& writer : writers) writer.join();
    stop.store(true);
    reader.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(map.GetCount(), kThreads * kKeysPerThread / 2);
    std::vector<int64_t> keys = IterateKeys(map, true);
    std::vector<int64_t> expected;
    for (int t = 0; t < kThreads; ++t) {
      for (int i = 1; i < kKeysPerThread; i += 2) expected.push_back(static_cast<int64_t>(i) * kThreads + t);
    }
    std::sort(keys.begin(), keys.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
  }
  // The map's destruction released every node's reference; the vector the rest.
  EXPECT_EQ(journal.m_destroyed.load(), kThreads);
}

TEST(LockFreeMapTest, NodesFreedByOneThreadServeAnotherThreadsInsertionsAndReleaseTheirTasks) {
  // The task manager's pattern: one thread inserts, another removes, so nodes
  // freed on the remover come back to the inserter.
  constexpr int kRounds = 20;
  constexpr int kKeysPerRound = 500;
  TaskJournal journal;
  std::atomic<int> failures{0};
  {
    LockFreeMap map(3, 4, 12);
    std::atomic<int64_t> inserted{0};
    std::thread remover([&] {
      for (int64_t key = 0; key < kRounds * kKeysPerRound; ++key) {
        while (inserted.load() <= key) std::this_thread::yield();
        if (!map.Remove(key)) failures.fetch_add(1);
      }
    });
    for (int64_t key = 0; key < kRounds * kKeysPerRound; ++key) {
      if (!map.Insert(key, new ProbeTask(&journal, static_cast<int>(key)), false)) failures.fetch_add(1);
      inserted.store(key + 1);
    }
    remover.join();
    EXPECT_EQ(map.GetCount(), 0);
    // A node taken from the freed ones carries its new key and task.
    QXTaskPtr task(new ProbeTask(&journal, -1));
    ASSERT_TRUE(map.Insert(7, task, false));
    QXTaskPtr found;
    ASSERT_TRUE(map.Get(7, found));
    EXPECT_EQ(found, task);
    EXPECT_FALSE(map.Get(6, found));
    ASSERT_TRUE(map.Remove(7));
  }
  EXPECT_EQ(failures.load(), 0);
  // Every removed node released its task, at a scan or at the map's
  // destruction (and the last task went with its pointer).
  EXPECT_EQ(journal.m_destroyed.load(), kRounds * kKeysPerRound + 1);
}

TEST(LockFreeMapTest, NodesKeptByOtherThreadsHintsDelayOnlyThemselvesAndScansStayBatched) {
  constexpr uint32_t kBuckets = 24;
  constexpr uint32_t kThreshold = 12;
  TaskJournal journal;
  LockFreeMap map(2, kBuckets, kThreshold);
  // Another thread inserts one key into every bucket: each node stays that
  // thread's hint for its bucket, so no scan may free it. The thread keeps
  // its record (and so its hints) until the end.
  HANDLE inserted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread inserter([&] {
    for (int64_t key = 0; key < kBuckets; ++key) map.Insert(key, new ProbeTask(&journal, 0), false);
    SetEvent(inserted);
    WaitForSingleObject(release, INFINITE);
  });
  WaitForSingleObject(inserted, INFINITE);
  LockFreeMapInterface* self = map.GetThreadInterface();
  ASSERT_NE(self, nullptr);
  for (int64_t key = 0; key < kBuckets; ++key) EXPECT_TRUE(map.Remove(key));
  EXPECT_EQ(journal.m_destroyed.load(), 0);
  const uint32_t kept = self->GetRetiredCount();
  EXPECT_EQ(kept, kBuckets);  // two scans ran and kept every hinted node

  // Unguarded nodes retired after that wait for a threshold's worth, then all
  // go in one scan, while the hinted ones stay.
  auto cycle = [&](int64_t key) {
    map.Insert(key, new ProbeTask(&journal, 1), false);
    map.Remove(key);
  };
  // Keys of this thread replace its own hint each time; the previous node is
  // then unguarded. Two buckets alternate, so each node is freed once replaced.
  for (uint32_t i = 0; i + 1 < kThreshold; ++i) cycle(1000 + static_cast<int64_t>(i) * kBuckets);
  EXPECT_EQ(self->GetRetiredCount(), kept + kThreshold - 1);
  EXPECT_EQ(journal.m_destroyed.load(), 0);
  cycle(1000 + static_cast<int64_t>(kThreshold) * kBuckets);
  // Only this thread's newest hint and the other thread's hints remain.
  EXPECT_EQ(journal.m_destroyed.load(), static_cast<int>(kThreshold) - 1);
  EXPECT_EQ(self->GetRetiredCount(), kept + 1);
  EXPECT_EQ(map.GetCount(), 0);
  SetEvent(release);
  inserter.join();
  CloseHandle(inserted);
  CloseHandle(release);
}

TEST(LockFreeMapTest, TheCountAddsEveryThreadsChangesAlsoAfterTheThreadsEnded) {
  TaskJournal journal;
  QXTaskPtr task(new ProbeTask(&journal, 1));
  LockFreeMap map(2, 4, 12);
  std::thread([&] {
    for (int64_t key = 0; key < 5; ++key) ASSERT_TRUE(map.Insert(key, task, false));
  }).join();
  // The next thread takes the record the first one gave back; a third thread
  // takes the other record. Neither the reader nor the map needs them alive.
  std::thread([&] {
    ASSERT_TRUE(map.Remove(1));
    ASSERT_TRUE(map.Remove(3));
  }).join();
  EXPECT_EQ(map.GetCount(), 3);
  std::thread([&] {
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread other([&] {
      ASSERT_TRUE(map.Insert(10, task, false));
      WaitForSingleObject(done, INFINITE);
    });
    ASSERT_TRUE(map.Remove(0));
    ASSERT_TRUE(map.Insert(11, task, false));
    SetEvent(done);
    other.join();
    CloseHandle(done);
  }).join();
  EXPECT_EQ(map.GetCount(), 4);
  EXPECT_EQ(IterateKeys(map, true).size(), 4u);
  ASSERT_FALSE(map.Insert(2, task, false));  // a refused insertion changes nothing
  EXPECT_EQ(map.GetCount(), 4);
}

TEST(LockFreeMapTest, AThreadUsingSeveralMapsWorksInEachWithItsOwnInterface) {
  TaskJournal journal;
  QXTaskPtr task(new ProbeTask(&journal, 1));
  for (int round = 0; round < 3; ++round) {
    // A map made after another one went (perhaps at the same address) gives
    // the thread a fresh interface of its own.
    LockFreeMap first(2, 4, 12);
    LockFreeMap second(2, 4, 12);
    for (int64_t key = 0; key < 8; ++key) {
      ASSERT_TRUE(first.Insert(key, task, false));
      ASSERT_TRUE(second.Insert(key + 100, task, false));
      ASSERT_TRUE(first.Remove(key));
    }
    EXPECT_NE(first.GetThreadInterface(), second.GetThreadInterface());
    EXPECT_EQ(first.GetThreadInterfaceCount(), 1u);
    EXPECT_EQ(first.GetCount(), 0);
    EXPECT_EQ(second.GetCount(), 8);
    QXTaskPtr found;
    EXPECT_FALSE(first.Get(100, found));
    EXPECT_TRUE(second.Get(100, found));
  }
  EXPECT_EQ(task->GetRefCount(), 1u);
}

// A worker's fetch guards the entry's node instead of taking a reference:
// another thread's removal and scans leave the node, and with it the task,
// alone until the fetch is released; the next scan then frees both.
TEST(LockFreeMapTest, AFetchedEntryOutlivesItsRemovalByAnotherThreadUntilReleased) {
  TaskJournal journal;
  LockFreeMap map(2, 1, 1);  // retire threshold 1: every unlink scans at once
  ASSERT_TRUE(map.Insert(5, new ProbeTask(&journal, 1), false));
  ASSERT_TRUE(map.Insert(9, new ProbeTask(&journal, 2), false));
  ASSERT_TRUE(map.Insert(13, new ProbeTask(&journal, 3), false));  // this thread's hint from now on
  LockFreeMap::Iterator iteration;
  iteration.Start();
  int64_t key = 0;
  QXTask* task = nullptr;
  ASSERT_TRUE(map.GetNextFetched(iteration, key, task, true));
  EXPECT_EQ(key, 5);
  ASSERT_NE(task, nullptr);

  // The removing thread's scans: one at each unlink, keeping what its own
  // entries guard at that moment (the node it just unlinked, its hint).
  std::thread([&] {
    EXPECT_TRUE(map.Remove(5));
    EXPECT_TRUE(map.Remove(9));
    EXPECT_TRUE(map.Insert(11, new ProbeTask(&journal, 4), false));
    EXPECT_TRUE(map.Remove(11));  // frees 9, keeps the fetched 5
  }).join();
  EXPECT_EQ(journal.m_destroyed.load(), 1);
  EXPECT_EQ(static_cast<ProbeTask*>(task)->m_id, 1);
  EXPECT_EQ(task->GetRefCount(), 1u);  // the node's reference, intact
  EXPECT_EQ(map.GetCount(), 1);

  map.ReleaseFetched();
  // A new thread takes over the ended one's record and its retired nodes.
  std::thread([&] {
    EXPECT_TRUE(map.Insert(15, new ProbeTask(&journal, 5), false));
    EXPECT_TRUE(map.Remove(15));  // frees 5 and 11
  }).join();
  EXPECT_EQ(journal.m_destroyed.load(), 3);
  EXPECT_EQ(map.GetCount(), 1);
}

// After removing the entry it fetched, the fetching thread's next step goes
// on at that entry's successor, which its removal kept guarded; an entry
// inserted ahead of it or its removal meanwhile sends the step back to a
// search, so the iteration still meets exactly the live entries above the
// removed key.
TEST(LockFreeMapTest, AFetchingThreadGoesOnAtTheSuccessorOfTheEntryItRemoved) {
  struct Case {
    const char* change;  // what another thread does between the removal and the next step
    int64_t nextKey;
    std::vector<int64_t> rest;  // what the iteration meets after that
  };
  const Case cases[] = {
      {"nothing", 20, {30}}, {"insert 15", 15, {20, 30}}, {"remove 20", 30, {}}, {"insert 25", 20, {25, 30}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    TaskJournal journal;
    LockFreeMap map(2, 1, 1);  // retire threshold 1: every unlink scans at once
    for (int id : {10, 20, 30}) ASSERT_TRUE(map.Insert(id, new ProbeTask(&journal, id), false));
    LockFreeMap::Iterator iteration;
    iteration.Start();
    int64_t key = 0;
    QXTask* task = nullptr;
    ASSERT_TRUE(map.GetNextFetched(iteration, key, task, true));
    ASSERT_EQ(key, 10);
    ASSERT_TRUE(map.Remove(10));
    const std::string change = c.change;
    std::thread([&] {
      if (change == "insert 15") {
        EXPECT_TRUE(map.Insert(15, new ProbeTask(&journal, 15), false));
      } else if (change == "insert 25") {
        EXPECT_TRUE(map.Insert(25, new ProbeTask(&journal, 25), false));
      } else if (change == "remove 20") {
        EXPECT_TRUE(map.Remove(20));
      }
    }).join();
    // A removed successor's node, and its task, wait for this thread's step.
    EXPECT_EQ(journal.m_destroyed.load(), 0);
    ASSERT_TRUE(map.GetNextFetched(iteration, key, task, false));
    EXPECT_EQ(key, c.nextKey);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(static_cast<ProbeTask*>(task)->m_id, static_cast<int>(c.nextKey));
    map.ReleaseFetched();
    std::vector<int64_t> rest;
    QXTaskPtr value;
    while (map.GetNext(iteration, key, value, false)) rest.push_back(key);
    EXPECT_EQ(rest, c.rest);
  }
}
