/*
 * Checks how calls from a worker thread are queued and run on the UI thread, and how closing the
 * queue answers them. RunOnUIThread blocks a worker until ProcessPending has run its call or Close
 * has refused it. The queue's state is static, so each test removes its wake-up function and
 * reopens what it closed.
 */
#include "QXSystem/QXUIThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// The tests' main thread is the UI thread (TestMain sets it).
TEST(QXUIThreadQueue, WorkersWaitUntilTheUIThreadRunsTheirCallsInOrderAndTheUIThreadRunsItsOwnAtOnce) {
  ASSERT_TRUE(QXUIThreadQueue::IsUIThread());
  int own = 0;
  EXPECT_TRUE(RunOnUIThread([&] { ++own; }));
  EXPECT_EQ(own, 1);

  // Needs no lock: the queued calls fill it on the UI thread, which also reads it.
  std::vector<std::thread::id> ranOn;
  std::atomic<int> answered{0};
  std::atomic<int> woken{0};
  QXUIThreadQueue::SetWakeUp([&] { ++woken; });
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      if (RunOnUIThread([&] { ranOn.push_back(std::this_thread::get_id()); })) ++answered;
    }
    EXPECT_FALSE(QXUIThreadQueue::IsUIThread());
  });
  // Nothing runs until the UI thread pumps; every call then runs here.
  while (answered.load() < 3) {
    QXUIThreadQueue::ProcessPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  QXUIThreadQueue::SetWakeUp(nullptr);
  ASSERT_EQ(ranOn.size(), 3u);
  for (const std::thread::id& id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
  // One wake-up per queued call: the worker waits for each answer before it queues the next, so no
  // two calls share one.
  EXPECT_EQ(woken.load(), 3);
  EXPECT_EQ(QXUIThreadQueue::ProcessPending(), 0u);
}

TEST(QXUIThreadQueue, ClosingRefusesTheWaitingAndLaterCallsWithoutRunningThem) {
  // Set by the wake-up, so Close comes after the worker's call was queued and meets a waiting
  // call.
  std::atomic<bool> queued{false};
  bool ran = false;
  bool answer = true;
  QXUIThreadQueue::SetWakeUp([&] { queued = true; });
  std::thread worker([&] { answer = RunOnUIThread([&] { ran = true; }); });
  while (!queued.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  QXUIThreadQueue::Close();
  worker.join();
  EXPECT_FALSE(answer);
  // A closed queue refuses even the UI thread's own call, which would otherwise run at once.
  EXPECT_FALSE(RunOnUIThread([&] { ran = true; }));
  EXPECT_FALSE(ran);
  QXUIThreadQueue::Reopen();
  QXUIThreadQueue::SetWakeUp(nullptr);
  EXPECT_TRUE(RunOnUIThread([&] { ran = true; }));
  EXPECT_TRUE(ran);
}

}  // namespace
