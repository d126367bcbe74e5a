/*
 * Checks two spin locks: one that its owner may take again, with an owner and a hold count, and
 * one that is just locked or free. Mutual exclusion is shown by incrementing a plain long from
 * four threads, where an overlap could lose an increment. Wrong releases are observed through
 * AssertionCapture, which has to exist before the faulty call is made.
 */
#include "QXCore/QXSpinLock.h"

#include "QXCore/QXNonReentrantSpinLock.h"

#include "AssertionCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(QXSpinLock, ThreeHoldsMustBeReleasedThreeTimesBeforeAnotherThreadGetsIt) {
  QXSpinLock lock;
  lock.Lock(nullptr);
  lock.Lock(nullptr);
  lock.Lock(nullptr);
  EXPECT_EQ(lock.GetCount(), 3u);
  std::atomic<bool> acquired{false};
  std::atomic<int> released{0};
  std::thread other([&] {
    lock.Lock();
    acquired = true;
    // The count is stored before each Unlock, so the thread let in by the third release must
    // already read 3. Storing it afterwards would let this thread see 2.
    EXPECT_EQ(released.load(), 3);
    lock.Unlock();
  });
  for (int i = 0; i < 3; ++i) {
    // Holds in each round, since at least one of the three holds is still unreleased here.
    EXPECT_FALSE(acquired.load());
    released = i + 1;
    lock.Unlock();
  }
  other.join();
  EXPECT_TRUE(acquired.load());
  EXPECT_EQ(lock.GetOwner(), 0u);
}

TEST(QXSpinLock, ContendedIncrementsAreNeverLost) {
  QXSpinLock lock;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        QXSpinLockGuard guard(&lock);
        // The guards are destroyed in reverse order, so this one drops the count back to one and
        // the outer guard frees the lock after the increment.
        QXSpinLockGuard nested(&lock);  // re-entry under contention
        ++counter;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, 80000);
  EXPECT_EQ(lock.GetOwner(), 0u);
}

TEST(QXSpinLock, UnlockByAThreadThatDoesNotHoldItIsReportedAndLeavesTheLock) {
  AssertionCapture capture;
  QXSpinLock lock;
  lock.Unlock();
  lock.Lock();
  std::thread([&] { lock.Unlock(); }).join();
  // The failed release must not clear the owner, or the test thread would lose a lock it still
  // holds.
  EXPECT_NE(lock.GetOwner(), 0u);
  lock.Unlock();
  auto reports = capture.Reports();
  // One report for the free lock and one for the foreign thread; the owner's own Unlock adds none.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].m_file, "QXCore\\QXSpinLock");
  EXPECT_FALSE(reports[0].m_hasMessage);
}

TEST(QXNonReentrantSpinLock, ExcludesOtherThreadsAndReportsUnlockOfAFreeLock) {
  QXNonReentrantSpinLock lock;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        lock.Lock();
        ++counter;
        lock.Unlock();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, 80000);
  EXPECT_FALSE(lock.IsLocked());

  AssertionCapture capture;
  lock.Unlock();
  auto reports = capture.Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].m_file, "QXCore\\QXNonReentrantSpinLock");
  EXPECT_FALSE(lock.IsLocked());
}

}  // namespace
