/*
 * Drives the lock from several threads and checks the packed state word that GetState returns: a
 * plain count while readers hold it, the top bit plus a count while a writer does. Several cases
 * set up holds on the test thread and probe from a short-lived thread joined at once, so the
 * result depends on which thread asks and not on timing. The last case adds real contention over
 * plain data.
 */
#include "QXCore/QXReadWriteLock.h"

#include "AssertionCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(QXReadWriteLock, TwoReadersHoldAtOnceAndAWriterWaitsForBoth) {
  QXReadWriteLock lock;
  lock.LockForRead();
  // The hold outlives the thread that took it. Read holds are a bare count, so the test thread can
  // give back both with its own two UnlockRead calls.
  std::thread([&] { lock.LockForRead(); }).join();  // a second reader gets in
  EXPECT_EQ(lock.GetState(), 2u);
  std::thread([&] { EXPECT_FALSE(lock.TryLockForWrite()); }).join();

  std::atomic<bool> writing{false};
  std::thread writer([&] {
    lock.LockForWrite();
    writing = true;
    EXPECT_EQ(lock.GetState(), 0x80000001u);
    lock.UnlockWrite();
  });
  lock.UnlockRead();
  // Does not depend on scheduling: LockForWrite cannot return before the read count reaches 0.
  EXPECT_FALSE(writing.load());  // one read hold is left
  lock.UnlockRead();
  writer.join();
  EXPECT_TRUE(writing.load());
  EXPECT_EQ(lock.GetState(), 0u);
  EXPECT_EQ(lock.GetWriter(), 0u);
}

TEST(QXReadWriteLock, TheWriterTakesNestedReadAndWriteHoldsOnItsOwnThread) {
  QXReadWriteLock lock;
  lock.LockForWrite();
  lock.LockForRead();
  EXPECT_TRUE(lock.TryLockForWrite());
  EXPECT_TRUE(lock.TryLockForRead());
  // The owner's two write and two read holds share one counter, so the low bits read 4 beside the
  // writer bit.
  EXPECT_EQ(lock.GetState(), 0x80000004u);
  std::thread([&] {
    EXPECT_FALSE(lock.TryLockForRead());
    EXPECT_FALSE(lock.TryLockForWrite());
  }).join();
  lock.UnlockRead();
  lock.UnlockRead();
  lock.UnlockWrite();
  EXPECT_EQ(lock.GetState(), 0x80000001u);
  lock.UnlockWrite();
  EXPECT_EQ(lock.GetState(), 0u);
  std::thread([&] {
    ASSERT_TRUE(lock.TryLockForWrite());
    lock.UnlockWrite();
  }).join();
}

TEST(QXReadWriteLock, TryLockForReadSucceedsWhileOtherReadersHoldIt) {
  QXReadWriteLock lock;
  lock.LockForRead();
  std::thread([&] {
    ASSERT_TRUE(lock.TryLockForRead());
    lock.UnlockRead();
  }).join();
  lock.UnlockRead();
  EXPECT_EQ(lock.GetState(), 0u);
}

TEST(QXReadWriteLock, ReleasesWithoutAHoldAreReported) {
  AssertionCapture capture;
  QXReadWriteLock lock;
  lock.UnlockRead();
  lock.UnlockWrite();
  EXPECT_EQ(capture.Count("Invalid lock count"), 2);
  EXPECT_EQ(lock.GetState(), 0u);
  lock.LockForWrite();
  std::thread([&] { lock.UnlockRead(); }).join();
  EXPECT_EQ(capture.Count("Invalid unlock condition"), 1);
}

TEST(QXReadWriteLock, ReadersNeverSeeAHalfWrittenPairUnderContention) {
  QXReadWriteLock lock;
  long first = 0, second = 0;
  std::atomic<int> torn{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        lock.LockForWrite();
        ++first;
        ++second;
        lock.UnlockWrite();
      }
    });
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        lock.LockForRead();
        // Both longs are ordinary variables, so a reader let in between the two increments would
        // find them one apart.
        if (first != second) ++torn;
        lock.UnlockRead();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(first, 10000);
  EXPECT_EQ(lock.GetState(), 0u);
}

}  // namespace
