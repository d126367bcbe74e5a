#include "QXMain/QXTaskManager.h"

#include "TaskTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kBuckets = 24;

// A key of the plain task manager: bucket = low word modulo 24.
uint64_t KeyIn(uint32_t bucket, uint32_t sequence) { return static_cast<uint64_t>(sequence) * kBuckets + bucket; }

ProbeTask* MakeTask(TaskJournal& journal, int id, uint32_t bucket, uint32_t sequence = 0) {
  ProbeTask* task = new ProbeTask(&journal, id);
  task->SetKey(KeyIn(bucket, sequence));
  return task;
}

// Counts the wait events a manager sends.
class EventCounter : public QXTEventSink<QXTaskManagerEvent> {
 public:
  QXEventResult ProcessEvent(const QXTaskManagerEvent* event, QXTEventSource<QXTaskManagerEvent>*) override {
    if (event->m_kind < 4) m_counts[event->m_kind].fetch_add(1);
    return QXEventResult::Continue;
  }
  std::atomic<int> m_counts[4] = {};
};

class Gate {
 public:
  Gate() : m_started(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_open(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~Gate() {
    CloseHandle(m_started);
    CloseHandle(m_open);
  }
  void WaitStarted() { WaitForSingleObject(m_started, INFINITE); }
  void Open() { SetEvent(m_open); }
  HANDLE m_started;
  HANDLE m_open;
};

}  // namespace

TEST(QXTaskManagerTest, AddTaskRefusesCancelledTasksAndDuplicateKeys) {
  TaskJournal journal;
  QXTaskManager manager(1, 1, kBuckets);
  manager.Pause();
  ProbePtr cancelled(MakeTask(journal, 1, 2));
  cancelled->SetState(QXTask::kStateCancelled);
  EXPECT_FALSE(manager.AddTask(cancelled));
  EXPECT_EQ(cancelled->GetState(), QXTask::kStateCancelled);

  ProbePtr first(MakeTask(journal, 2, 2, 1));
  ProbePtr twin(MakeTask(journal, 3, 2, 1));
  EXPECT_TRUE(manager.AddTask(first));
  EXPECT_EQ(first->GetState(), QXTask::kStateQueued);
  EXPECT_FALSE(manager.AddTask(twin));
  EXPECT_EQ(twin->GetState(), QXTask::kStateNew);
  EXPECT_FALSE(manager.AddTask(first));  // already queued
  EXPECT_EQ(manager.GetQueuedCount(), 1);
  manager.Resume();
  ASSERT_TRUE(WaitUntil([&] { return first->GetState() == QXTask::kStateFinished; }));
  EXPECT_EQ(first->m_runs.load(), 1);
}

TEST(QXTaskManagerTest, AnUrgentTaskRunsRightAfterTheTaskInProgress) {
  TaskJournal journal;
  Gate gate;
  QXTaskManager manager(1, 1, kBuckets);
  manager.Pause();
  ProbeTask* running = MakeTask(journal, 9, 9, 0);
  running->SetGate(gate.m_started, gate.m_open);
  ProbePtr hold[] = {running, MakeTask(journal, 90, 9, 5), MakeTask(journal, 12, 12, 0), MakeTask(journal, 1, 1, 0)};
  ASSERT_TRUE(manager.AddTask(hold[0]));
  ASSERT_TRUE(manager.AddTask(hold[1]));
  manager.Resume();
  gate.WaitStarted();
  ASSERT_TRUE(manager.AddTask(hold[2]));  // bucket 12
  ASSERT_TRUE(manager.AddTask(hold[3]));  // bucket 1
  EXPECT_EQ(manager.CountQueuedThrough(3), 1);
  gate.Open();
  ASSERT_TRUE(WaitUntil([&] { return manager.GetQueuedCount() == 0; }));
  EXPECT_EQ(journal.RunOrder(), (std::vector<int>{9, 1, 90, 12}));
}

TEST(QXTaskManagerTest, ReprioritizeMovesAQueuedTaskAndKeepsTheCounts) {
  TaskJournal journal;
  QXTaskManager manager(1, 1, kBuckets);
  manager.Pause();
  ProbePtr task(MakeTask(journal, 1, 10));
  ASSERT_TRUE(manager.AddTask(task));
  EXPECT_EQ(manager.CountQueuedThrough(3), 0);
  EXPECT_TRUE(manager.Reprioritize(task, KeyIn(2, 7)));
  EXPECT_EQ(task->GetState(), QXTask::kStateQueued);
  EXPECT_EQ(task->GetKey(), KeyIn(2, 7));
  EXPECT_EQ(manager.CountQueuedThrough(3), 1);
  EXPECT_EQ(manager.GetQueuedCount(), 1);
  EXPECT_EQ(manager.GetCount(), 1);

  ProbePtr fresh(MakeTask(journal, 2, 4));
  EXPECT_TRUE(manager.Reprioritize(fresh, KeyIn(5, 1)));  // state 0: the key only
  EXPECT_EQ(fresh->GetKey(), KeyIn(5, 1));
  EXPECT_EQ(fresh->GetState(), QXTask::kStateNew);
  manager.Resume();

  ASSERT_TRUE(WaitUntil([&] { return task->GetState() == QXTask::kStateFinished; }));
  EXPECT_FALSE(manager.Reprioritize(task, KeyIn(0, 9)));
  EXPECT_EQ(task->GetKey(), KeyIn(2, 7));
}

TEST(QXTaskManagerTest, CancelTaskActsOnTheStateItFinds) {
  TaskJournal journal;
  Gate gate;
  QXTaskManager manager(2, 1, kBuckets);
  EventCounter events;
  manager.GetEventSource().AddEventSink(&events);

  manager.Pause();
  ProbePtr queued(MakeTask(journal, 1, 3));
  ASSERT_TRUE(manager.AddTask(queued));
  manager.CancelTask(queued, nullptr);
  EXPECT_EQ(queued->GetState(), QXTask::kStateCancelled);
  EXPECT_EQ(queued->m_cancels.load(), 1);
  EXPECT_EQ(queued->m_cancelledFrom.load(), QXTask::kStateQueued);
  EXPECT_EQ(manager.GetCount(), 0);
  manager.CancelTask(queued, nullptr);  // already cancelled: nothing
  EXPECT_EQ(queued->m_cancels.load(), 1);
  manager.Resume();

  ProbeTask* running = MakeTask(journal, 2, 3, 1);
  running->SetGate(gate.m_started, gate.m_open);
  ProbePtr hold(running);
  ASSERT_TRUE(manager.AddTask(hold));
  gate.WaitStarted();
  std::thread opener([&] {
    // Open only once the cancel is known to be waiting.
    WaitUntil([&] { return events.m_counts[QXTaskManagerEvent::kCancelWait].load() > 0; });
    gate.Open();
  });
  manager.CancelTask(running, nullptr);
  opener.join();
  EXPECT_EQ(running->m_finishes.load(), 1);
  EXPECT_EQ(running->m_cancelledFrom.load(), QXTask::kStateFinished);
  EXPECT_EQ(running->GetState(), QXTask::kStateCancelled);
  EXPECT_EQ(journal.RunOrder(), (std::vector<int>{2}));
  manager.GetEventSource().UnregisterSink(&events);
}

TEST(QXTaskManagerTest, NestedPausesReleaseTheWorkersOnlyAtTheLastResume) {
  TaskJournal journal;
  AssertionCapture capture;
  QXTaskManager manager(1, 1, kBuckets);
  EXPECT_TRUE(manager.Pause());
  EXPECT_FALSE(manager.Pause());
  ProbePtr task(MakeTask(journal, 1, 0));
  ASSERT_TRUE(manager.AddTask(task));
  EXPECT_FALSE(manager.Resume());
  EXPECT_EQ(task->GetState(), QXTask::kStateQueued);  // still paused: nothing ran
  EXPECT_TRUE(manager.Resume());
  ASSERT_TRUE(WaitUntil([&] { return task->GetState() == QXTask::kStateFinished; }));
  EXPECT_EQ(capture.Reports().size(), 0u);
  EXPECT_FALSE(manager.Resume());  // unmatched: reported, nothing changes
  EXPECT_EQ(capture.Reports().size(), 1u);
  EXPECT_EQ(manager.GetPauseCount(), 0);
}

TEST(QXTaskManagerTest, CancelAllEmptiesTheMapAndReturnsOnAnEmptyOne) {
  TaskJournal journal;
  QXTaskManager manager(1, 1, kBuckets);
  manager.CancelAll();
  manager.Pause();
  std::vector<ProbePtr> tasks;
  for (uint32_t i = 0; i < 10; ++i) {
    tasks.emplace_back(MakeTask(journal, static_cast<int>(i), i % kBuckets, i));
    ASSERT_TRUE(manager.AddTask(tasks.back()));
  }
  manager.CancelAll();
  EXPECT_EQ(manager.GetCount(), 0);
  EXPECT_EQ(manager.GetQueuedCount(), 0);
  for (const ProbePtr& task : tasks) EXPECT_EQ(task->GetState(), QXTask::kStateCancelled);
  manager.Resume();
  EXPECT_EQ(manager.GetWorkerThreadID(0), manager.GetWorker(0)->GetThreadId());
  AssertionCapture capture;
  EXPECT_EQ(manager.GetWorkerThreadID(1), 0u);
  EXPECT_EQ(capture.Count("Invalid ID"), 1);
}

// Many producers queue, re-key and cancel while two workers run: every task runs at
// most once, each is either run or cancelled before it ran, nothing stays
// queued, and every task is destroyed once the holders let go.
TEST(QXTaskManagerTest, ContendedQueueingAndCancellingLosesNoTaskAndRunsNoneTwice) {
  constexpr int kProducers = 8;
  constexpr int kTasksPerProducer = 600;
  TaskJournal journal;
  std::vector<std::vector<ProbeTask*>> created(kProducers);
  {
    QXTaskManager manager(kProducers + 1, 2, kBuckets);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
      producers.emplace_back([&, p] {
        for (int i = 0; i < kTasksPerProducer; ++i) {
          const uint32_t sequence = static_cast<uint32_t>(p * kTasksPerProducer + i);
          ProbeTask* task = MakeTask(journal, static_cast<int>(sequence), sequence % kBuckets, sequence);
          task->IncRefCount();  // the test's own reference, dropped at the end
          created[p].push_back(task);
          EXPECT_TRUE(manager.AddTask(task));
          if (i % 5 == 0) {
            // Re-key it into another bucket (fails harmlessly once it runs).
            manager.Reprioritize(task, KeyIn((sequence + 7) % kBuckets, sequence + 1000000));
          }
          if (i % 3 == 0) manager.CancelTask(task, nullptr);
          if (i % 7 == 0 && i > 0) manager.CancelTask(created[p][i - 1], nullptr);
        }
      });
    }
    for (std::thread& producer : producers) producer.join();
    ASSERT_TRUE(WaitUntil([&] { return manager.GetQueuedCount() == 0 && manager.GetCount() == 0; }));
    EXPECT_EQ(manager.CountQueuedThrough(kBuckets - 1), 0);
  }
  int ran = 0;
  for (const std::vector<ProbeTask*>& tasks : created) {
    for (ProbeTask* task : tasks) {
      const int runs = task->m_runs.load();
      EXPECT_LE(runs, 1);
      EXPECT_EQ(task->m_finishes.load(), runs);
      EXPECT_LE(task->m_cancels.load(), 1);
      if (runs == 0) {
        // Never run: it must have been cancelled while queued (or new).
        EXPECT_EQ(task->GetState(), QXTask::kStateCancelled);
        EXPECT_EQ(task->m_cancelledFrom.load(), QXTask::kStateQueued);
      } else {
        EXPECT_TRUE(task->GetState() == QXTask::kStateFinished || task->GetState() == QXTask::kStateCancelled);
        if (task->m_cancels.load() == 1) {
          EXPECT_EQ(task->m_cancelledFrom.load(), QXTask::kStateFinished);
        }
      }
      ran += runs;
      EXPECT_EQ(task->GetRefCount(), 1u);
      task->DecRefCount();
    }
  }
  EXPECT_GT(ran, 0);
  EXPECT_EQ(journal.m_destroyed.load(), kProducers * kTasksPerProducer);
}

// The worker keeps its pause semaphore across a stream of tasks: a pause
// taken while tasks keep arriving still stops it between two of them, and
// nothing runs until the resume.
TEST(QXTaskManagerTest, APauseStopsAWorkerBusyWithAStreamOfTasks) {
  constexpr uint32_t kTasks = 20000;
  TaskJournal journal;
  Gate gate;
  QXTaskManager manager(1, 1, kBuckets);
  manager.Pause();
  std::vector<ProbePtr> tasks;
  for (uint32_t i = 0; i < kTasks; ++i) {
    tasks.emplace_back(MakeTask(journal, static_cast<int>(i), i % kBuckets, i));
    ASSERT_TRUE(manager.AddTask(tasks.back()));
  }
  // The first task to run holds the worker until the first pause is asked for,
  // so that pause lands in the middle of the stream however fast tasks run.
  tasks[0]->SetGate(gate.m_started, gate.m_open);
  manager.Resume();
  gate.WaitStarted();
  std::thread opener([&] {
    Sleep(20);
    gate.Open();
  });
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(manager.Pause());
    if (round == 0) opener.join();
    EXPECT_TRUE(manager.IsPausePending());
    const size_t ranBefore = journal.RunOrder().size();
    if (round == 0) {
      EXPECT_LT(ranBefore, kTasks);  // paused in the middle of the stream
    }
    for (const ProbePtr& task : tasks) {
      const int32_t state = task->GetState();
      EXPECT_TRUE(state == QXTask::kStateQueued || state == QXTask::kStateFinished) << state;
    }
    Sleep(20);
    EXPECT_EQ(journal.RunOrder().size(), ranBefore);
    ASSERT_TRUE(manager.Resume());
    EXPECT_FALSE(manager.IsPausePending());
  }
  ASSERT_TRUE(WaitUntil([&] { return manager.GetQueuedCount() == 0; }));
  EXPECT_EQ(journal.RunOrder().size(), kTasks);
  // Idle now: a pause is taken from a sleeping worker too.
  ASSERT_TRUE(manager.Pause());
  ASSERT_TRUE(manager.Resume());
}

// Tasks queued one by one while the worker keeps falling asleep and waking:
// a task queued just as the worker finds the map empty still wakes it (a wake
// still pending is not signalled again), so none is left waiting.
TEST(QXTaskManagerTest, TasksQueuedWhileTheWorkerFallsAsleepAllRun) {
  constexpr uint32_t kRounds = 3000;
  TaskJournal journal;
  QXTaskManager manager(1, 1, kBuckets);
  std::vector<ProbePtr> tasks;
  for (uint32_t i = 0; i < kRounds; ++i) {
    tasks.emplace_back(MakeTask(journal, static_cast<int>(i), i % kBuckets, i));
    ASSERT_TRUE(manager.AddTask(tasks.back()));
    // Every few tasks: wait until this one ran, so the worker goes back to sleep.
    if (i % 3 == 0) {
      ASSERT_TRUE(WaitUntil([&] { return tasks.back()->m_finishes.load() == 1; })) << i;
    } else if (i % 3 == 1) {
      std::this_thread::yield();
    }
  }
  ASSERT_TRUE(WaitUntil([&] { return manager.GetQueuedCount() == 0; }));
  EXPECT_EQ(journal.RunOrder().size(), kRounds);
  EXPECT_EQ(manager.GetCount(), 0);
}

// While the worker runs a task, a task with a smaller key joins the same
// bucket ahead of it: the running task's removal must unlink it from behind
// the newcomer, which stays queued and runs next.
TEST(QXTaskManagerTest, ATaskQueuedAheadOfTheRunningOneInItsBucketStaysQueued) {
  TaskJournal journal;
  Gate gate;
  QXTaskManager manager(1, 1, kBuckets);
  ProbeTask* running = MakeTask(journal, 1, 5, 10);
  running->SetGate(gate.m_started, gate.m_open);
  ProbePtr hold(running);
  ASSERT_TRUE(manager.AddTask(hold));
  gate.WaitStarted();
  ProbePtr ahead(MakeTask(journal, 2, 5, 1));
  ASSERT_TRUE(manager.AddTask(ahead));
  EXPECT_EQ(manager.CountQueuedThrough(5), 2);
  gate.Open();
  ASSERT_TRUE(WaitUntil([&] { return ahead->GetState() == QXTask::kStateFinished; }));
  ASSERT_TRUE(WaitUntil([&] { return manager.GetCount() == 0; }));
  EXPECT_EQ(journal.RunOrder(), (std::vector<int>{1, 2}));
  EXPECT_EQ(manager.GetQueuedCount(), 0);
  EXPECT_EQ(running->m_finishes.load(), 1);
}

// The map's own reference keeps a task alive while the worker runs it: a
// task whose queuer let go right after AddTask still runs and finishes
// once, and is destroyed exactly once, by the time the manager is gone.
TEST(QXTaskManagerTest, ATaskHeldOnlyByTheQueueRunsAndIsDestroyedOnce) {
  constexpr int kTasks = 100;
  TaskJournal journal;
  {
    QXTaskManager manager(1, 1, kBuckets);
    for (int i = 0; i < kTasks; ++i) {
      ProbePtr task(MakeTask(journal, i, static_cast<uint32_t>(i) % kBuckets, static_cast<uint32_t>(i)));
      ASSERT_TRUE(manager.AddTask(task));
    }
    ASSERT_TRUE(WaitUntil([&] { return journal.RunOrder().size() == static_cast<size_t>(kTasks); }));
    ASSERT_TRUE(WaitUntil([&] { return manager.GetCount() == 0; }));
  }
  std::vector<int> order = journal.RunOrder();
  std::sort(order.begin(), order.end());
  for (int i = 0; i < kTasks; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
  EXPECT_EQ(journal.m_destroyed.load(), kTasks);
}

// The bucket counts add up what every thread queued and removed, also when
// the queueing threads have ended and a later thread took over one's place.
TEST(QXTaskManagerTest, BucketCountsAddUpTheChangesOfThreadsThatHaveEnded) {
  TaskJournal journal;
  QXTaskManager manager(2, 1, kBuckets);
  manager.Pause();
  std::vector<ProbePtr> tasks;
  for (uint32_t i = 0; i < 6; ++i) tasks.emplace_back(MakeTask(journal, static_cast<int>(i), i % 2 == 0 ? 1 : 14, i));
  std::thread first([&] {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(manager.AddTask(tasks[static_cast<size_t>(i)]));
  });
  first.join();
  std::thread second([&] {
    for (int i = 3; i < 6; ++i) EXPECT_TRUE(manager.AddTask(tasks[static_cast<size_t>(i)]));
    manager.CancelTask(tasks[0], nullptr);  // queued by the first thread
  });
  second.join();
  EXPECT_EQ(manager.CountQueuedThrough(3), 2);   // bucket 1: tasks 2 and 4
  EXPECT_EQ(manager.CountQueuedThrough(13), 2);
  EXPECT_EQ(manager.CountQueuedThrough(14), 5);
  EXPECT_EQ(manager.GetQueuedCount(), 5);
  EXPECT_EQ(manager.GetCount(), 5);
  manager.Resume();
  ASSERT_TRUE(WaitUntil([&] { return manager.GetQueuedCount() == 0 && manager.GetCount() == 0; }));
  EXPECT_EQ(manager.CountQueuedThrough(kBuckets - 1), 0);
}

// The worker runs only entries whose task it takes from state 1: one in any
// other state (an entry put into the map directly here) is passed over and
// keeps its state, and the queued task behind it in its bucket still runs.
TEST(QXTaskManagerTest, TheWorkerPassesOverEntriesWhoseTaskIsNotQueued) {
  const int32_t states[] = {QXTask::kStateNew,       QXTask::kStateTransition, QXTask::kStateRunning,
                            QXTask::kStateFinishing, QXTask::kStateFinished,   QXTask::kStateCancelled};
  for (const int32_t state : states) {
    SCOPED_TRACE(state);
    TaskJournal journal;
    QXTaskManager manager(1, 1, kBuckets);
    ProbePtr planted(MakeTask(journal, 1, 7, 0));
    planted->SetState(state);
    ASSERT_TRUE(manager.Insert(static_cast<int64_t>(planted->GetKey()), planted, false));
    ProbePtr queued(MakeTask(journal, 2, 7, 1));
    ASSERT_TRUE(manager.AddTask(queued));
    ASSERT_TRUE(WaitUntil([&] { return queued->GetState() == QXTask::kStateFinished; }));
    EXPECT_EQ(planted->GetState(), state);
    EXPECT_EQ(planted->m_runs.load(), 0);
    EXPECT_EQ(journal.RunOrder(), (std::vector<int>{2}));
    EXPECT_TRUE(manager.Remove(static_cast<int64_t>(planted->GetKey())));
  }
}

// The count through the four most urgent buckets is kept apart from the
// others: each last bucket around it counts exactly its buckets, also after
// removals by another thread.
TEST(QXTaskManagerTest, CountQueuedThroughCountsExactlyTheBucketsUpToTheLast) {
  TaskJournal journal;
  QXTaskManager manager(2, 1, kBuckets);
  manager.Pause();
  std::vector<ProbePtr> tasks;
  const uint32_t buckets[] = {0, 2, 3, 3, 4, 4, 4, 9};
  for (uint32_t i = 0; i < 8; ++i) {
    tasks.emplace_back(MakeTask(journal, static_cast<int>(i), buckets[i], i));
    ASSERT_TRUE(manager.AddTask(tasks.back()));
  }
  std::thread other([&] {
    manager.CancelTask(tasks[2], nullptr);  // bucket 3
    manager.CancelTask(tasks[4], nullptr);  // bucket 4
  });
  other.join();
  struct Case {
    uint32_t last;
    int32_t count;
  };
  const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {8, 5}, {9, 6}, {kBuckets - 1, 6}, {kBuckets + 5, 6}};
  for (const Case& c : cases) EXPECT_EQ(manager.CountQueuedThrough(c.last), c.count) << "through bucket " << c.last;
  manager.Resume();
  ASSERT_TRUE(WaitUntil([&] { return manager.GetQueuedCount() == 0; }));
  EXPECT_EQ(manager.CountQueuedThrough(3), 0);
}
