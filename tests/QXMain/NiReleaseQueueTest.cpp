/*
 * Checks the queue that postpones the last release of reference-counted objects until a flush.
 * Probes count their deletions in a local variable, so a test can tell a queued object from a
 * deleted one. The queue is reached through static functions and shared by all tests, so the
 * fixture empties it before and after each. Flushing with true gives up when another thread holds
 * the queue; flushing with false waits.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "Platform/Gamebryo/NiMainLibrary.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"

namespace {

// Counts its deletions and runs an optional action from its destructor.
class ReleaseProbe : public NiRefObject {
 public:
  explicit ReleaseProbe(int* deleted, std::function<void()> onDelete = {})
      : m_deleted(deleted), m_onDelete(std::move(onDelete)) {}
  ~ReleaseProbe() override {
    // The action runs before the count goes up, so a probe blocked in its action does not yet
    // count as deleted.
    if (m_onDelete) m_onDelete();
    ++*m_deleted;
  }

 private:
  int* m_deleted;
  std::function<void()> m_onDelete;
};

class NiReleaseQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { NiMainLibrary::FlushQueuedReleases(false); }
  void TearDown() override { NiMainLibrary::FlushQueuedReleases(false); }
};

TEST_F(NiReleaseQueueTest, LastReleaseOfAQueuedObjectHappensAtTheFlush) {
  int deleted = 0;
  {
    NiPointer<NiRefObject> held = new ReleaseProbe(&deleted);
    // Passing the pointer makes a second reference. With only the caller's and the argument's
    // left, the queue takes the object; a third means that someone else still holds it.
    NiMainLibrary::QueueObjectRelease(held);
    EXPECT_EQ(NiMainLibrary::GetQueuedReleaseCount(), 1u);
  }
  EXPECT_EQ(deleted, 0);
  NiMainLibrary::FlushQueuedReleases(true);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(NiMainLibrary::GetQueuedReleaseCount(), 0u);
  NiMainLibrary::FlushQueuedReleases(false);  // an empty queue: nothing happens
  EXPECT_EQ(deleted, 1);
}

TEST_F(NiReleaseQueueTest, ObjectStillHeldElsewhereOrNullIsNotQueued) {
  int deleted = 0;
  NiPointer<NiRefObject> first = new ReleaseProbe(&deleted);
  NiPointer<NiRefObject> second = first;
  NiMainLibrary::QueueObjectRelease(first);  // three references with the argument's
  NiMainLibrary::QueueObjectRelease(nullptr);
  EXPECT_EQ(NiMainLibrary::GetQueuedReleaseCount(), 0u);
  EXPECT_EQ(first->GetRefCount(), 2u);
  second = nullptr;
  NiMainLibrary::QueueObjectRelease(first);
  EXPECT_EQ(NiMainLibrary::GetQueuedReleaseCount(), 1u);
  // One reference is held by first, the other by the queue.
  EXPECT_EQ(first->GetRefCount(), 2u);
  first = nullptr;
  EXPECT_EQ(deleted, 0);
  NiMainLibrary::FlushQueuedReleases(false);
  EXPECT_EQ(deleted, 1);
}

TEST_F(NiReleaseQueueTest, DestructorRunByAFlushMayQueueAndFlushWithoutDeadlock) {
  int deleted = 0;
  int innerDeleted = 0;
  NiPointer<NiRefObject> inner = new ReleaseProbe(&innerDeleted);
  {
    NiPointer<NiRefObject> outer = new ReleaseProbe(&deleted, [&] {
      // While a flush runs nothing is queued: the argument is released here.
      NiMainLibrary::QueueObjectRelease(inner);
      // Drops the last reference, so inner is deleted here, inside the outer probe's destructor,
      // and not by a later flush.
      inner = nullptr;
      NiMainLibrary::FlushQueuedReleases(true);
      NiMainLibrary::FlushQueuedReleases(false);
    });
    NiMainLibrary::QueueObjectRelease(outer);
  }
  NiMainLibrary::FlushQueuedReleases(false);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(innerDeleted, 1);
  EXPECT_EQ(NiMainLibrary::GetQueuedReleaseCount(), 0u);
}

TEST_F(NiReleaseQueueTest, TryOnlyFlushReturnsAtOnceWhileAnotherThreadHoldsTheQueue) {
  std::mutex mutex;
  std::condition_variable changed;
  bool inDestructor = false;
  bool otherReturned = false;
  int deleted = 0;
  {
    NiPointer<NiRefObject> held = new ReleaseProbe(&deleted, [&] {
      std::unique_lock<std::mutex> lock(mutex);
      inDestructor = true;
      changed.notify_all();
      // Held inside the flush until the other thread's try-only flush has
      // returned; a flush that waited for the lock would never come back.
      changed.wait(lock, [&] { return otherReturned; });
    });
    // When the scope ends the queue is the sole owner, so the destructor, and its wait, runs on
    // the flusher thread.
    NiMainLibrary::QueueObjectRelease(held);
  }
  std::thread flusher([] { NiMainLibrary::FlushQueuedReleases(false); });
  {
    std::unique_lock<std::mutex> lock(mutex);
    // Waits until the flusher is inside the destructor; only then is it certain that the second
    // flush meets a queue in use.
    changed.wait(lock, [&] { return inDestructor; });
  }
  std::thread other([&] {
    NiMainLibrary::FlushQueuedReleases(true);
    std::lock_guard<std::mutex> lock(mutex);
    otherReturned = true;
    changed.notify_all();
  });
  // This thread has to finish first in any case: it sets otherReturned, which lets the flusher
  // leave the destructor.
  other.join();
  flusher.join();
  EXPECT_EQ(deleted, 1);
}

}  // namespace
