/*
 * Runs a counting subclass of the task thread through its life: create, start a task, wait for
 * done, request a stop, wait for the thread to end. Two semaphores carry the control flow, one for
 * starts and one for finished tasks.
 */
#include "QXCore/QXLinearTaskThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class CountingTaskThread : public QXLinearTaskThread {
 public:
  // The counters are atomic because the worker thread writes them while the test thread reads
  // them.
  std::atomic<int> m_tasks{0};
  std::atomic<int> m_starts{0};
  std::atomic<int> m_stops{0};
  std::atomic<DWORD> m_taskThread{0};

 protected:
  void OnStart() override { ++m_starts; }
  void OnStop() override {
    ++m_stops;
    // The base version releases the done semaphore; without this call the last wait of the first
    // test would time out.
    QXLinearTaskThread::OnStop();
  }
  void DoTask() override {
    m_taskThread = GetCurrentThreadId();
    ++m_tasks;
  }
};

constexpr DWORD kGenerousWait = 10000;

TEST(QXLinearTaskThread, RunsOneTaskPerStartAndSignalsDone) {
  CountingTaskThread thread;
  ASSERT_TRUE(thread.Create(0, "LinearTaskTest"));
  for (int task = 1; task <= 3; ++task) {
    ASSERT_TRUE(thread.StartTask());
    // Waiting before the next start keeps the count exact, as the start semaphore cannot queue a
    // second request.
    ASSERT_EQ(thread.WaitForTaskDone(kGenerousWait), WAIT_OBJECT_0);
    EXPECT_EQ(thread.m_tasks.load(), task);
  }
  EXPECT_EQ(thread.m_taskThread.load(), thread.GetThreadId());
  // No further start: no task runs and nothing is signalled.
  EXPECT_EQ(thread.WaitForTaskDone(0), static_cast<DWORD>(WAIT_TIMEOUT));

  thread.RequestStop();
  // The thread must have ended before the exit code and the stop count are final.
  ASSERT_EQ(WaitForSingleObject(thread.GetHandle(), kGenerousWait), WAIT_OBJECT_0);
  DWORD exitCode = 1;
  GetExitCodeThread(thread.GetHandle(), &exitCode);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(thread.m_tasks.load(), 3);
  EXPECT_EQ(thread.m_starts.load(), 1);
  EXPECT_EQ(thread.m_stops.load(), 1);
  // OnStop released the done semaphore once.
  EXPECT_EQ(thread.WaitForTaskDone(0), WAIT_OBJECT_0);
}

TEST(QXLinearTaskThread, StopBeforeAnyTaskRunsNoTask) {
  CountingTaskThread thread;
  thread.RequestStop();  // set before the body starts: the loop is never entered
  ASSERT_TRUE(thread.Create(0, "LinearTaskStop"));
  ASSERT_EQ(WaitForSingleObject(thread.GetHandle(), kGenerousWait), WAIT_OBJECT_0);
  EXPECT_EQ(thread.m_tasks.load(), 0);
  EXPECT_EQ(thread.m_stops.load(), 1);
}

TEST(QXLinearTaskThread, StartSemaphoreHoldsAtMostOnePendingStart) {
  CountingTaskThread thread;  // no thread: starts only accumulate
  EXPECT_TRUE(thread.StartTask());
  EXPECT_FALSE(thread.StartTask());
}

}  // namespace
