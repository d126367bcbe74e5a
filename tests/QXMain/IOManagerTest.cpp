/*
 * Sends probe tasks through an IOManager and its worker thread and checks their order, the thread
 * that post-processes them, and the effect of pausing, waiting, cancelling and running out of
 * thread interfaces. The fixture makes a fresh manager the singleton for each test and points its
 * hooks at global counters, while the tasks log to a shared journal. A task with post-processing
 * passes from the queue through the worker to a completed list, which a waiting or draining thread
 * empties. Where a test needs a stable state, it pauses the manager or holds the worker at a gate
 * before it reads counts.
 */
#include "QXMain/IOManager.h"

#include "QXCore/QXPerformanceCounter.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXResource/QXResourceEntryDB.h"
#include "GeometryTestSupport.h"
#include "TaskTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Hook state (the hooks are plain functions).
std::atomic<int> g_afterPauseCalls{0};
std::atomic<int> g_waitBeginCalls{0};
std::atomic<int> g_progressCalls{0};
// -1 is no percentage, so it shows that no progress was reported yet.
std::atomic<float> g_lastProgress{-1.0f};
// Runs once, at the next progress report. It is not atomic like its neighbours, so it is set
// before the wait that triggers it.
std::function<void()> g_onProgress;
// Outside work that a wait must also see finished. SetUp does not reset it, so a test that raises
// it has to bring it back to 0.
std::atomic<int32_t> g_pending{0};

int32_t PendingCount() { return g_pending.load(); }

void CountAfterPause() { g_afterPauseCalls.fetch_add(1); }
void CountWaitBegin() { g_waitBeginCalls.fetch_add(1); }
void RecordProgress(float percent) {
  g_progressCalls.fetch_add(1);
  g_lastProgress.store(percent);
  if (g_onProgress) {
    // The callback is moved out and the global cleared before the call, so a progress report made
    // from inside it does not run it a second time.
    std::function<void()> once = std::move(g_onProgress);
    g_onProgress = nullptr;
    once();
  }
}

class IOManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPerformanceFrequency();
    g_afterPauseCalls = 0;
    g_waitBeginCalls = 0;
    g_progressCalls = 0;
    g_lastProgress = -1.0f;
    g_onProgress = nullptr;
    m_manager = std::make_unique<IOManager>();
    // The singleton is only a raw pointer; m_manager keeps the ownership.
    IOManager::SetSingleton(m_manager.get());
    m_manager->GetHooks().m_afterPause = &CountAfterPause;
    m_manager->GetHooks().m_waitBegin = &CountWaitBegin;
    m_manager->GetHooks().m_progress = &RecordProgress;
  }
  // Destroying the manager must also clear the singleton. A test may have reset m_manager already,
  // in which case the reset here does nothing.
  void TearDown() override {
    m_manager.reset();
    EXPECT_EQ(IOManager::GetSingleton(), nullptr);
  }

  ProbePtr MakeTask(int id, uint32_t priority, bool postProcess = false) {
    ProbePtr task(new ProbeTask(&m_journal, id, priority));
    if (postProcess) task->SetPostProcess(m_manager.get());
    return task;
  }

  // Tasks hold a pointer to the journal, so it is declared before the manager and outlives it.
  TaskJournal m_journal;
  std::unique_ptr<IOManager> m_manager;
};

// Holds the worker at a known point: the worker sets m_started when it arrives and waits for
// m_open, which the test sets. Both events are manual-reset, so once set they stay set and later
// waits pass straight through.
class Gate {
 public:
  Gate() : m_started(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_open(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~Gate() {
    CloseHandle(m_started);
    CloseHandle(m_open);
  }
  HANDLE m_started;
  HANDLE m_open;
};

}  // namespace

TEST_F(IOManagerTest, TasksRunByPriorityThenClassThenQueuingOrder) {
  // The worker must not take a task until all five are queued, or the order would depend on
  // timing.
  m_manager->Pause();
  std::vector<ProbePtr> tasks = {MakeTask(1, 2), MakeTask(2, 2), MakeTask(3, 0), MakeTask(4, 1), MakeTask(5, 1)};
  tasks[4]->SetClass(0);  // a texture-handle task, queued after the default one
  for (const ProbePtr& task : tasks) ASSERT_TRUE(m_manager->AddTask(task));
  // The expected buckets fit four per priority plus the class: 1 * 4 + 0 = 4 for task 5, and 2 * 4
  // + 3 = 11 for task 1 with the default class.
  EXPECT_EQ(m_manager->GetBucket(static_cast<int64_t>(tasks[4]->GetKey())), 4u);
  EXPECT_EQ(m_manager->GetBucket(static_cast<int64_t>(tasks[0]->GetKey())), 11u);
  EXPECT_EQ(m_manager->GetCompletedCount(), 0);
  m_manager->Resume();
  ASSERT_TRUE(WaitUntil([&] { return m_manager->GetQueuedCount() == 0; }));
  // Task 3 has the most urgent priority, 5 precedes 4 by class, and 1 and 2 tie on both and keep
  // their queuing order.
  EXPECT_EQ(m_journal.RunOrder(), (std::vector<int>{3, 5, 4, 1, 2}));
  EXPECT_EQ(g_afterPauseCalls.load(), 1);
}

TEST_F(IOManagerTest, PostProcessingRunsOnTheThreadThatWaitsOrDrains) {
  std::vector<ProbePtr> tasks;
  for (int i = 0; i < 4; ++i) {
    tasks.push_back(MakeTask(i, static_cast<uint32_t>(i % 3), true));
    ASSERT_TRUE(m_manager->AddTask(tasks.back()));
  }
  // The tasks have priorities 0, 1, 2 and 0, so a wait for 5 covers them all and post-processes
  // them on this thread.
  m_manager->WaitForCompletion(5);
  for (const ProbePtr& task : tasks) {
    EXPECT_EQ(task->m_postProcesses.load(), 1);
    EXPECT_EQ(task->m_postThread.load(), GetCurrentThreadId());
  }
  EXPECT_EQ(m_manager->GetCompletedCount(), 0);
  EXPECT_EQ(m_manager->GetWaitPriority(), IOManager::kNoWait);
  EXPECT_EQ(g_waitBeginCalls.load(), 1);
  EXPECT_FLOAT_EQ(g_lastProgress.load(), 100.0f);

  ProbePtr drained = MakeTask(9, 1, true);
  ASSERT_TRUE(m_manager->AddTask(drained));
  ASSERT_TRUE(WaitUntil([&] { return m_manager->GetCompletedCount() == 1; }));
  EXPECT_EQ(drained->m_postProcesses.load(), 0);  // nothing runs on the worker
  EXPECT_TRUE(m_manager->ProcessCompletedTasks());
  EXPECT_EQ(drained->m_postProcesses.load(), 1);
  EXPECT_EQ(drained->m_postThread.load(), GetCurrentThreadId());
}

TEST_F(IOManagerTest, AWaitForAPriorityPromotesTasksOfThatPriorityOrMoreUrgent) {
  // Work the model loader still holds keeps the wait going until the
  // progress hook has queued two tasks from inside it.
  g_pending = 1;
  m_manager->GetHooks().m_pendingCount = &PendingCount;
  ProbePtr urgent = MakeTask(2, 3);
  ProbePtr later = MakeTask(3, 4);
  int32_t waitPriority = -1;
  // The lambda captures locals by reference, which is valid because it runs while
  // WaitForCompletion below is still on the stack.
  g_onProgress = [&] {
    waitPriority = m_manager->GetWaitPriority();
    // EXPECT rather than ASSERT: a failed ASSERT would leave the lambda before g_pending drops to
    // 0, and the wait would go on.
    EXPECT_TRUE(m_manager->AddTask(urgent));
    EXPECT_TRUE(m_manager->AddTask(later));
    g_pending = 0;
  };
  m_manager->WaitForCompletion(3);
  EXPECT_EQ(waitPriority, 3);
  EXPECT_EQ(g_waitBeginCalls.load(), 1);
  // Priority 3 is within the wait for 3 and is raised to 0; priority 4 is outside and stays.
  // Whether the later task has run by now is left open, so its run count is not checked.
  EXPECT_EQ(urgent->GetPriority(), 0u);
  EXPECT_EQ(later->GetPriority(), 4u);
  EXPECT_EQ(urgent->m_runs.load(), 1);  // the wait covered it
  EXPECT_EQ(m_manager->GetWaitPriority(), IOManager::kNoWait);
}

TEST_F(IOManagerTest, AWaitWithNothingOutstandingReturnsWithoutHooks) {
  m_manager->WaitForCompletion(2);
  EXPECT_EQ(g_waitBeginCalls.load(), 0);
  EXPECT_EQ(g_progressCalls.load(), 0);
  m_manager->PromoteTasks(1, 2);  // limit not above the new priority: no pause
  EXPECT_EQ(g_afterPauseCalls.load(), 0);
}

TEST_F(IOManagerTest, ADrainStopsWhenItsBudgetIsSpentAndDropsCancelledTasks) {
  // The setting is shared by the whole process, so the test puts 5 back before it ends.
  Setting* budget = INISettingCollection::GetSingleton()->Find("iPostProcessMilliseconds:BackgroundLoad");
  ASSERT_NE(budget, nullptr);
  EXPECT_EQ(budget->GetInt(), 5);
  // Wide margins on both sides: a loaded machine may stall a spin past its time.
  budget->SetInt(150);
  std::vector<ProbePtr> tasks;
  for (int i = 0; i < 6; ++i) {
    tasks.push_back(MakeTask(i, 1, true));
    tasks.back()->m_postProcessSpinMs = 100;
    ASSERT_TRUE(m_manager->AddTask(tasks.back()));
  }
  // All six must be complete before the drain starts, so that the number left over depends on the
  // budget alone.
  ASSERT_TRUE(WaitUntil([&] { return m_manager->GetCompletedCount() == 6; }));
  m_manager->ProcessCompletedTasks();  // 100 ms: under budget; 200 ms: over, stop
  EXPECT_EQ(m_manager->GetCompletedCount(), 4);
  // The journal logs post-processing too: six runs and the two post-processes that fitted.
  EXPECT_EQ(m_journal.RunOrder().size(), 6u + 2u);

  // Tasks of equal priority complete in queuing order, so the drain took 0 and 1 and task 2 is
  // still on the completed list, already finished when it is cancelled.
  m_manager->CancelTask(tasks[2], nullptr);
  EXPECT_EQ(tasks[2]->m_cancelledFrom.load(), QXTask::kStateFinished);
  // Without the spin, the remaining tasks fit into one drain.
  for (const ProbePtr& task : tasks) task->m_postProcessSpinMs = 0;
  m_manager->ProcessCompletedTasks();
  budget->SetInt(5);
  EXPECT_EQ(m_manager->GetCompletedCount(), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(tasks[i]->m_postProcesses.load(), i == 2 ? 0 : 1) << i;
}

TEST_F(IOManagerTest, ChangePriorityRefusesARunningTaskAndReKeysAQueuedOne) {
  Gate gate;
  ProbePtr running = MakeTask(1, 2);
  running->SetGate(gate.m_started, gate.m_open);
  ASSERT_TRUE(m_manager->AddTask(running));
  // From here the worker is inside the first task and cannot take the second, so the counts below
  // hold still.
  WaitForSingleObject(gate.m_started, INFINITE);
  const uint64_t key = running->GetKey();
  EXPECT_FALSE(running->ChangePriority(0));
  EXPECT_EQ(running->GetKey(), key);

  ProbePtr queued = MakeTask(2, 5);
  ASSERT_TRUE(m_manager->AddTask(queued));
  // Buckets 0 to 3 belong to priority 0. The task enters at priority 5 and is not counted; its new
  // key moves it into that range.
  EXPECT_EQ(m_manager->CountQueuedThrough(3), 0);
  EXPECT_TRUE(queued->ChangePriority(0));
  EXPECT_EQ(m_manager->CountQueuedThrough(3), 1);
  // The gate has to open before the wait: a worker still held there would never reach the queued
  // task.
  SetEvent(gate.m_open);
  m_manager->WaitForCompletion(0);
  EXPECT_EQ(queued->m_runs.load(), 1);
}

TEST_F(IOManagerTest, AddTaskReportsANullTaskAndAnswersTrueForACancelledOne) {
  AssertionCapture capture;
  EXPECT_FALSE(m_manager->AddTask(nullptr));
  ASSERT_EQ(capture.Reports().size(), 1u);
  EXPECT_EQ(capture.Reports()[0].m_file, "QXMain\\IOManager");
  EXPECT_EQ(capture.Reports()[0].m_line, 202);
  EXPECT_EQ(capture.Reports()[0].m_message, "Precondition: Added task should not be NULL and should be a an IOTask.");

  ProbePtr cancelled = MakeTask(1, 1);
  // Cancelled before it was ever queued: AddTask answers true, yet the map stays empty and the
  // state unchanged.
  m_manager->CancelTask(cancelled, nullptr);
  EXPECT_TRUE(m_manager->AddTask(cancelled));
  EXPECT_EQ(cancelled->GetState(), QXTask::kStateCancelled);
  EXPECT_EQ(m_manager->GetCount(), 0);
}

// The map serves 10 threads besides its worker at one time: 12 threads that
// add at once get 10 tasks queued and 2 refused with a warning, all in
// bounded time; when they end their interfaces come back for new threads.
TEST_F(IOManagerTest, TwelveThreadsAddingAtOnceAreServedOrRefusedAndGiveTheirInterfacesBack) {
  InitMessageHandler(true, false, true, true, nullptr);
  MessageHandler* initial = GetMessageHandler();
  auto* warnings = new GeometryTest::WarningCapture;
  constexpr int kThreads = 12;
  std::vector<ProbePtr> tasks;
  for (int i = 0; i < kThreads; ++i) tasks.push_back(MakeTask(i, 2));
  std::atomic<int> arrived{0};
  std::atomic<int> attempted{0};
  // Not vector<bool>: its elements share bytes, and the threads write their own elements at the
  // same time.
  std::vector<int> added(kThreads, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      // A spin barrier: no thread adds before all 12 have arrived, so they compete for the
      // interfaces together.
      arrived.fetch_add(1);
      while (arrived.load() < kThreads) Sleep(0);
      added[i] = m_manager->AddTask(tasks[i]) ? 1 : 0;
      attempted.fetch_add(1);
      // Every thread keeps its interface until all have tried.
      while (attempted.load() < kThreads) Sleep(0);
    });
  }
  // Joining makes the plain ints in added readable here and ends the threads, which gives their
  // interfaces back.
  for (std::thread& thread : threads) thread.join();
  int queued = 0;
  for (int value : added) queued += value;
  EXPECT_EQ(queued, 10);
  EXPECT_EQ(warnings->Count("has no interface of the task map"), kThreads - queued);
  m_manager->WaitForCompletion(5);
  for (int i = 0; i < kThreads; ++i) {
    // An accepted task ran once and a refused one not at all. The refused one is still new, so it
    // can be added again below.
    EXPECT_EQ(tasks[i]->m_runs.load(), added[i]) << i;
    if (added[i] == 0) {
      EXPECT_EQ(tasks[i]->GetState(), QXTask::kStateNew) << i;
    }
  }
  EXPECT_EQ(m_manager->CountQueuedThrough(23), 0);

  // New threads take the records the ended ones gave back.
  for (int i = 0; i < kThreads; ++i) {
    if (added[i] != 0) continue;
    bool accepted = false;
    // Each thread is joined before the next one starts, so the retries need only one interface at
    // a time.
    std::thread([&] { accepted = m_manager->AddTask(tasks[i]); }).join();
    EXPECT_TRUE(accepted) << i;
  }
  m_manager->WaitForCompletion(5);
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(tasks[i]->m_runs.load(), 1) << i;
  EXPECT_EQ(m_manager->GetCount(), 0);
  EXPECT_LE(m_manager->GetThreadInterfaceCount(), 2u);  // the worker and maybe this thread
  delete warnings;
  delete initial;
}

TEST_F(IOManagerTest, CancelAllDropsQueuedAndFinishedTasks) {
  m_manager->Pause();
  std::vector<ProbePtr> tasks;
  for (int i = 0; i < 5; ++i) {
    tasks.push_back(MakeTask(i, static_cast<uint32_t>(i), true));
    ASSERT_TRUE(m_manager->AddTask(tasks.back()));
  }
  // Puts a task on the completed list by hand, without a run, so that CancelAll has both queued
  // and finished work to drop.
  m_manager->QueueCompletedTask(tasks[0]);
  EXPECT_EQ(m_manager->GetCompletedCount(), 1);
  m_manager->CancelAll();
  EXPECT_EQ(m_manager->GetCount(), 0);
  EXPECT_EQ(m_manager->GetCompletedCount(), 0);
  m_manager->Resume();
  // Unlinked map nodes keep their task until a scan frees them; the
  // manager's end frees the rest.
  m_manager.reset();
  for (const ProbePtr& task : tasks) {
    EXPECT_EQ(task->GetState(), QXTask::kStateCancelled);
    EXPECT_EQ(task->m_runs.load(), 0);
    // The one reference left is the vector's: neither the map nor the completed list kept theirs.
    EXPECT_EQ(task->GetRefCount(), 1u);
  }
}

namespace {

// A database whose first load pass holds the worker inside its queue
// processing until the gate opens, noting what the worker sees there.
class HoldingDB : public QXResource::EntryDB {
 public:
  explicit HoldingDB(Gate* gate) : m_gate(gate) {}
  uint32_t FlushPass(void*) override {
    // fetch_add returns the old count, so only the first pass blocks; later ones return at once
    // and the worker can stop.
    if (m_passes.fetch_add(1) == 0) {
      // Stored before m_started is set, so the test reads the worker's answer once its wait
      // returns.
      m_activeOnOtherThreadSeenByWorker = QXResource::IOManagerActiveOnOtherThread();
      SetEvent(m_gate->m_started);
      WaitForSingleObject(m_gate->m_open, INFINITE);
    }
    return 0;
  }
  Gate* m_gate;
  std::atomic<int> m_passes{0};
  // Starts as true, so that reading false later proves the worker wrote it.
  std::atomic<bool> m_activeOnOtherThreadSeenByWorker{true};
};

}  // namespace

TEST_F(IOManagerTest, WhileTheWorkerProcessesDatabaseQueuesOtherThreadsSeeItActive) {
  Gate gate;
  HoldingDB database(&gate);
  EXPECT_FALSE(QXResource::IOManagerActiveOnOtherThread());
  m_manager->RegisterEntryDB(&database);
  // An added task gets the worker going, and with it a pass over the registered database.
  ProbePtr wake = MakeTask(1, 0);
  ASSERT_TRUE(m_manager->AddTask(wake));
  ASSERT_EQ(WaitForSingleObject(gate.m_started, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(IOManager::IsActiveFlagSet());
  // The same query depends on the caller: true on this thread, false on the worker while it is the
  // active one.
  EXPECT_TRUE(QXResource::IOManagerActiveOnOtherThread());
  EXPECT_FALSE(database.m_activeOnOtherThreadSeenByWorker.load());  // the worker itself
  SetEvent(gate.m_open);
  ASSERT_TRUE(WaitUntil([&] { return m_manager->GetQueuedCount() == 0; }));
  m_manager.reset();  // the worker stops before the database goes
  EXPECT_FALSE(IOManager::IsActiveFlagSet());
  EXPECT_FALSE(QXResource::IOManagerActiveOnOtherThread());
}
