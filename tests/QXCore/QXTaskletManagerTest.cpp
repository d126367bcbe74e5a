/*
 * Runs the tasklet manager with real workers and with the test thread as a helper. A group is
 * opened, AddTasklet queues work in it and closes it when the last argument is true, and then
 * workers run the work after Start, or the caller of Wait(true) runs it itself; Wait(false) leaves
 * it to the workers. Tests that need a fixed order use one worker or never call Start. Logs and
 * tasklets are owned by the tests and declared after the manager, so they are destroyed before it
 * and their groups must be finished by then.
 */
#include "QXCore/Win32/QXWin32TaskletManager.h"

#include "QXCore/AssertionCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// Records the threads that ran the start and exit hooks.
std::mutex g_hookLock;
// Neither set is cleared, so ids from several managers pile up here; a reader has to filter them
// with IsWorkerThread.
std::set<DWORD> g_startedThreads;
std::set<DWORD> g_endedThreads;

class RecordingHook : public QXTaskletThreadHook {
 public:
  // The flag goes to the base class, and a copy is kept here to choose the set that OnThread
  // fills.
  explicit RecordingHook(bool exitHook) : QXTaskletThreadHook(exitHook), m_exit(exitHook) {}
  void OnThread() override {
    // Several workers may start or end at once, so the insertion needs the lock.
    std::lock_guard<std::mutex> guard(g_hookLock);
    (m_exit ? g_endedThreads : g_startedThreads).insert(GetCurrentThreadId());
  }

 private:
  bool m_exit;
};

// These have static storage because a hook has to exist before a manager starts; one constructed
// later is refused.
RecordingHook g_startHook(false);
RecordingHook g_exitHook(true);

// A tasklet that appends its name and thread to a shared log.
struct Log {
  // Guards m_runs and m_threads while workers append. m_finished is atomic instead, since Finish
  // increments it without the lock.
  std::mutex m_lock;
  std::vector<std::string> m_runs;
  std::vector<DWORD> m_threads;
  std::atomic<int> m_finished{0};
};

class LoggingTasklet : public QXWin32TaskletData {
 public:
  LoggingTasklet(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void Run() override {
    if (m_deferOnce) {
      // Cleared before deferring, so the second run does not defer again. Both runs reach the log
      // below.
      m_deferOnce = false;
      SetDeferred(true);
    }
    std::lock_guard<std::mutex> guard(m_log->m_lock);
    m_log->m_runs.push_back(m_name);
    m_log->m_threads.push_back(GetCurrentThreadId());
  }
  // Together with SetAskFirst(true), a false answer keeps Run from being called, while Finish is
  // still counted.
  bool ShouldRun() override { return m_allowed; }
  void Finish() override { ++m_log->m_finished; }

  bool m_deferOnce = false;
  bool m_allowed = true;

 private:
  Log* m_log;
  std::string m_name;
};

// A group with the given priority, opened.
QXTaskletGroup* OpenGroup(QXTaskletManager& manager, int32_t priority) {
  QXTaskletGroup* group = nullptr;
  EXPECT_TRUE(manager.CreateTaskletGroup(&group));
  group->SetPriority(priority);
  EXPECT_TRUE(manager.BeginTaskletGroup(group));
  return group;
}

}  // namespace

TEST(QXTaskletManager, ConstructingWithTenWorkersCreatesSixThatRunTheHooks) {
  QXWin32TaskletManager manager(10);
  EXPECT_EQ(manager.GetWorkerCount(), 6u);
  EXPECT_TRUE(manager.IsRunning());
  EXPECT_FALSE(manager.IsWorkerThread(GetCurrentThreadId()));
  // IsRunning already held before this call, and the start count is still 1 after it.
  EXPECT_TRUE(manager.Start());
  manager.Shutdown();
  EXPECT_EQ(manager.GetStartCount(), 1);
  ASSERT_TRUE(g_startHook.IsRegistered());
  ASSERT_TRUE(g_exitHook.IsRegistered());
  std::lock_guard<std::mutex> guard(g_hookLock);
  int seen = 0;
  for (DWORD id : g_startedThreads) {
    // IsWorkerThread still recognises the ids after Shutdown, which lets the test pick this
    // manager's six workers out of the shared sets.
    if (manager.IsWorkerThread(id)) {
      ++seen;
      EXPECT_EQ(g_endedThreads.count(id), 1u);
    }
  }
  EXPECT_EQ(seen, 6);
}

TEST(QXTaskletManager, WorkersServeThePriorityQueuesLowestFirstAndInOrder) {
  // One worker, work queued before the start: the order is the queues' order.
  QXWin32TaskletManager manager(1);
  Log log;
  QXTaskletGroup* late = OpenGroup(manager, 100);  // counts as 63
  QXTaskletGroup* last = OpenGroup(manager, 63);
  QXTaskletGroup* first = OpenGroup(manager, 0);
  LoggingTasklet x(&log, "x63"), y(&log, "y63"), a(&log, "a0"), b(&log, "b0");
  QXTasklet tx(&x), ty(&y), ta(&a), tb(&b);
  EXPECT_TRUE(manager.AddTasklet(late, &tx, true));
  EXPECT_TRUE(manager.AddTasklet(last, &ty, true));
  EXPECT_TRUE(manager.AddTasklet(first, &ta, false));
  EXPECT_TRUE(manager.AddTasklet(first, &tb, false));
  // Both tasklets of this group were added with false, so it is closed explicitly; the other two
  // groups were closed by their AddTasklet calls.
  EXPECT_TRUE(manager.EndTaskletGroup(first));
  EXPECT_TRUE(log.m_runs.empty());

  manager.Start();
  for (QXTaskletGroup* group : {first, last, late}) group->Wait(false);
  // Priority 100 shares the queue of 63, so x63, queued before y63, also runs before it. a0 and b0
  // were added last but come from queue 0 and go first.
  EXPECT_EQ(log.m_runs, (std::vector<std::string>{"a0", "b0", "x63", "y63"}));
  for (DWORD thread : log.m_threads) EXPECT_TRUE(manager.IsWorkerThread(thread));
  for (QXTaskletGroup* group : {first, last, late}) {
    EXPECT_TRUE(group->IsIdle());
    // Only the loop's copy becomes null. The variables first, last and late keep their old values
    // and must not be used afterwards.
    manager.DestroyTaskletGroup(&group, false);
    EXPECT_EQ(group, nullptr);
  }
  manager.Shutdown();
}

TEST(QXTaskletManager, ATaskletIsInOneGroupAtATime) {
  QXWin32TaskletManager manager(1);
  Log log;
  QXTaskletGroup* one = OpenGroup(manager, 0);
  QXTaskletGroup* two = OpenGroup(manager, 0);
  LoggingTasklet data(&log, "t");
  QXTasklet tasklet(&data);
  EXPECT_TRUE(manager.AddTasklet(one, &tasklet, true));
  // The manager was not started, so the tasklet is certain to be still pending in the first group
  // when the second one refuses it.
  EXPECT_FALSE(manager.AddTasklet(two, &tasklet, false));
  // A closed group accepts nothing more.
  LoggingTasklet other(&log, "u");
  QXTasklet otherTasklet(&other);
  EXPECT_FALSE(manager.AddTasklet(one, &otherTasklet, false));
  one->Wait(true);
  EXPECT_EQ(log.m_runs, (std::vector<std::string>{"t"}));
  // Finished, it can join the other group.
  EXPECT_TRUE(manager.AddTasklet(two, &tasklet, true));
  two->Wait(true);
  EXPECT_EQ(log.m_runs.size(), 2u);
  manager.DestroyTaskletGroup(&one, true);
  manager.DestroyTaskletGroup(&two, true);
  manager.Shutdown();
}

TEST(QXTaskletManager, AGroupClosedByItsLastTaskletCompletesForABlockingWait) {
  QXWin32TaskletManager manager(3);
  manager.Start();
  Log log;
  QXTaskletGroup* group = OpenGroup(manager, 7);
  // The groups work with raw pointers to these objects. Holding each through a unique_ptr keeps
  // its address fixed while the vectors grow.
  std::vector<std::unique_ptr<LoggingTasklet>> data;
  std::vector<std::unique_ptr<QXTasklet>> tasklets;
  for (int index = 0; index < 20; ++index) {
    data.push_back(std::make_unique<LoggingTasklet>(&log, std::to_string(index)));
    tasklets.push_back(std::make_unique<QXTasklet>(data.back().get()));
    // Only the twentieth tasklet closes the group. Workers may finish earlier ones while the loop
    // still adds, yet the group stays open until index 19.
    EXPECT_TRUE(manager.AddTasklet(group, tasklets.back().get(), index == 19));
  }
  group->Wait(false);
  EXPECT_EQ(log.m_finished.load(), 20);
  EXPECT_EQ(log.m_runs.size(), 20u);
  EXPECT_TRUE(group->IsIdle());
  // Reopened, the group runs again.
  EXPECT_TRUE(manager.BeginTaskletGroup(group));
  EXPECT_TRUE(manager.AddTasklet(group, tasklets[0].get(), true));
  group->Wait(false);
  EXPECT_EQ(log.m_runs.size(), 21u);
  manager.DestroyTaskletGroup(&group, false);
  manager.Shutdown();
}

TEST(QXTaskletManager, CancellingFinishesQueuedTaskletsWithoutRunningThem) {
  QXWin32TaskletManager manager(2);  // never started: the work stays queued
  Log log;
  QXTaskletGroup* group = OpenGroup(manager, 0);
  LoggingTasklet a(&log, "a"), b(&log, "b");
  QXTasklet ta(&a), tb(&b);
  EXPECT_TRUE(manager.AddTasklet(group, &ta, false));
  EXPECT_TRUE(manager.AddTasklet(group, &tb, false));
  group->Cancel();
  EXPECT_FALSE(manager.AddTasklet(group, &ta, false));
  group->Wait(true);
  EXPECT_TRUE(log.m_runs.empty());
  EXPECT_EQ(log.m_finished.load(), 2);
  // The finished tasklet no longer belongs to a group.
  EXPECT_EQ(a.GetGroup(), nullptr);
  manager.DestroyTaskletGroup(&group, true);
  manager.Shutdown();
}

TEST(QXTaskletManager, AHelpingWaiterRequeuesOtherGroupsTaskletsAtTheBack) {
  QXWin32TaskletManager manager(1);  // never started
  Log log;
  QXTaskletGroup* groupA = OpenGroup(manager, 0);
  QXTaskletGroup* groupB = OpenGroup(manager, 0);
  LoggingTasklet a1(&log, "a1"), b1(&log, "b1"), a2(&log, "a2");
  QXTasklet ta1(&a1), tb1(&b1), ta2(&a2);
  EXPECT_TRUE(manager.AddTasklet(groupA, &ta1, false));
  EXPECT_TRUE(manager.AddTasklet(groupB, &tb1, true));
  EXPECT_TRUE(manager.AddTasklet(groupA, &ta2, true));
  // The queue holds a1, b1, a2. The waiter takes a1, which is not in its group, and puts it at the
  // back, giving b1, a2, a1; it then runs b1. The later wait on groupA therefore finds a2 before
  // a1.
  groupB->Wait(true);
  EXPECT_EQ(log.m_runs, (std::vector<std::string>{"b1"}));
  groupA->Wait(true);
  EXPECT_EQ(log.m_runs, (std::vector<std::string>{"b1", "a2", "a1"}));
  manager.DestroyTaskletGroup(&groupA, true);
  manager.DestroyTaskletGroup(&groupB, true);
  manager.Shutdown();
}

TEST(QXTaskletManager, DeferredTaskletsRunAgainAndAskFirstCanSkipARun) {
  QXWin32TaskletManager manager(1);  // never started: the waiter runs everything
  Log log;
  QXTaskletGroup* group = OpenGroup(manager, 3);
  LoggingTasklet again(&log, "again"), skipped(&log, "skipped");
  again.m_deferOnce = true;
  skipped.SetAskFirst(true);
  skipped.m_allowed = false;
  QXTasklet tagain(&again), tskipped(&skipped);
  EXPECT_TRUE(manager.AddTasklet(group, &tagain, false));
  EXPECT_TRUE(manager.AddTasklet(group, &tskipped, true));
  group->Wait(true);
  EXPECT_EQ(log.m_runs, (std::vector<std::string>{"again", "again"}));
  // The deferred tasklet ran twice but finished once, and the skipped one finished without
  // running: 1 + 1 = 2.
  EXPECT_EQ(log.m_finished.load(), 2);
  EXPECT_TRUE(skipped.IsAskFirst());
  manager.DestroyTaskletGroup(&group, true);
  manager.Shutdown();
}

TEST(QXTaskletManager, ShutdownWaitsForTheRunningTasklet) {
  struct SlowTasklet : QXWin32TaskletData {
    void Run() override {
      m_started = true;
      Sleep(20);
      m_done = true;
    }
    // Written by a worker and polled by the test thread, so both flags are atomic.
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_done{false};
  };
  QXWin32TaskletManager manager(2);
  manager.Start();
  QXTaskletGroup* group = OpenGroup(manager, 0);
  SlowTasklet slow;
  QXTasklet tasklet(&slow);
  EXPECT_TRUE(manager.AddTasklet(group, &tasklet, true));
  while (!slow.m_started) Sleep(0);
  // The loop above has seen Run begin, so Shutdown meets a tasklet in mid-run, not one still in
  // the queue.
  manager.Shutdown();
  EXPECT_TRUE(slow.m_done);
  // Workers are gone: the front ends still work on the group itself.
  group->Wait(true);
  delete group;
}

TEST(QXTaskletManager, AHookRegisteredAfterTheStartIsRefusedAndReported) {
  QXWin32TaskletManager manager(1);
  manager.Start();
  AssertionCapture capture;
  // A refused hook may be a local object, because no table refers to it after the scope ends.
  RecordingHook late(false);
  EXPECT_FALSE(late.IsRegistered());
  ASSERT_EQ(capture.Reports().size(), 1u);
  EXPECT_EQ(capture.Reports()[0].m_file, "QXTaskletManager");
  manager.Shutdown();
}

// In a fresh run of this program (before any manager starts), the start
// table takes hooks until it holds 16; the next is reported and left out,
// and the exit table still takes one.
int RegisterPastAFullStartTable() {
  // The result becomes the exit code of the child process: 0 for success, 1 for an unexpected
  // number of hooks, 2 for a wrong or missing report, 3 if the exit table refuses its hook.
  AssertionCapture capture;
  // Hooks stay for the rest of the process, as static ones do; the loop ends
  // at the first hook refused.
  int registered = 0;
  // The bound ends the loop even if no hook is ever refused; the count is then out of range and
  // the function returns 1. With only g_startHook present, 15 more fit and the next is refused.
  while (registered <= QXTaskletThreadHook::kMaxHooks) {
    auto* hook = new RecordingHook(false);
    if (!hook->IsRegistered()) {
      delete hook;  // refused: nothing holds it
      break;
    }
    ++registered;
  }
  // g_startHook holds a place already.
  if (registered < 1 || registered >= QXTaskletThreadHook::kMaxHooks) return 1;
  const bool reported = capture.Reports().size() == 1 && capture.Reports()[0].m_file == "QXTaskletManager" &&
                        capture.Reports()[0].m_message == "Tasklet thread hook registered after start or table full";
  if (!reported) return 2;
  return (new RecordingHook(true))->IsRegistered() ? 0 : 3;
}

TEST(QXTaskletManager, ASeventeenthHookIsReportedAndNotRegistered) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // In this style the child process starts the program anew and runs only this test, so no manager
  // has started there. The previous style is restored for the tests that follow.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RegisterPastAFullStartTable()), ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(QXTaskletManager, DestroyingWithoutShutdownIsReportedAndStillStopsTheWorkers) {
  // Declared outside the manager's scope, so it is still listening when the destructor reports.
  AssertionCapture capture;
  { QXWin32TaskletManager manager(2); }
  ASSERT_EQ(capture.Reports().size(), 1u);
  EXPECT_EQ(capture.Reports()[0].m_file, "QXWin32TaskletManager");
}
