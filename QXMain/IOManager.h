#pragma once
// IOManager: the task manager with one worker ("QXTaskManager") that runs the
// editor's background loading. Its 24 buckets are priority × 4 + class, so
// the worker runs tasks by priority, then class, then queuing order. Between
// two tasks the worker lets the registered entry databases process their own
// queues. Finished tasks that need the UI thread go to the completed-task
// queue (six levels, one per priority); the UI thread drains it in small time
// slices (ProcessCompletedTasks) or waits for a priority (WaitForCompletion).
//
// One instance exists while the world manager lives; code reaches it through
// GetSingleton (null before and after).

#include "QXCore/QXTArray.h"
#include "QXMain/IOTask.h"
#include "QXMain/LockFreePriorityQueue.h"
#include "QXMain/QXTaskManager.h"

#include <cstdint>

namespace QXResource {
class IEntryDB;
}

class IOManager;

// The yield object the worker hands the databases' queue processing: between
// two items it lets a pending Pause take the worker.
class IOWorkerYield {
 public:
  IOWorkerYield(IOManager* manager, QXTaskManagerThread* worker) : m_manager(manager), m_worker(worker) {}
  // Releases the worker's pause semaphore and takes it back; while a pause
  // holds it, waits with the active flag cleared.
  void Yield();

 private:
  [[maybe_unused]] IOManager* m_manager;
  QXTaskManagerThread* m_worker;
};

class IOManager : public QXTaskManager {
 public:
  static constexpr uint32_t kBucketCount = 24;
  static constexpr uint32_t kExtraThreads = 10;
  static constexpr int32_t kNoWait = 6;

  // Hooks the model loader installs (all null at construction).
  using PendingCountHook = int32_t (*)();
  using AfterPostProcessHook = void (*)();
  using DrainStartHook = bool (*)();
  using ProgressHook = void (*)(float percent);
  using WaitBeginHook = void (*)();
  using AfterPauseHook = void (*)();
  using AfterResumeHook = void (*)();
  struct Hooks {
    PendingCountHook m_pendingCount = nullptr;
    AfterPostProcessHook m_afterPostProcess = nullptr;
    DrainStartHook m_drainStart = nullptr;
    ProgressHook m_progress = nullptr;
    WaitBeginHook m_waitBegin = nullptr;
    AfterPauseHook m_afterPause = nullptr;
    AfterResumeHook m_afterResume = nullptr;
  };

  // One worker, 10 extra interface threads, 24 buckets; tells the resource
  // system the worker's thread ID and installs the queue wake-up callback.
  IOManager();
  // Stops the worker, then frees the completed-task queue (releasing what it
  // holds) and the database list.
  ~IOManager() override;

  static IOManager* GetSingleton();
  // The world manager stores the instance it creates (and null at shutdown).
  static void SetSingleton(IOManager* manager);

  uint32_t GetBucket(int64_t key) override;
  // Queues an I/O task (a null task or another kind is reported): promoted to
  // priority 0 while a wait for its priority runs, given a fresh key and
  // re-sequenced on key collisions. True for a queued or cancelled task;
  // false with a warning for a thread that gets no interface of the task map
  // (at most 11 threads at one time) or when no key is free.
  bool AddTask(QXTask* task) override;
  // Cancels every queued task, then empties the completed-task queue.
  void CancelAll() override;
  void ProcessEntryDBQueues(QXTaskManagerThread* worker) override;
  void OnWorkerPause(QXTaskManagerThread* worker) override;

  // Appends a database whose queues the worker processes. UI thread.
  void RegisterEntryDB(QXResource::IEntryDB* database);
  bool ChangeTaskPriority(QXTask* task, uint32_t priority);
  // The task manager's Pause and Resume plus the after-pause and
  // after-resume hooks for the calls that paused and released the worker.
  bool Pause();
  bool Resume();
  // Every queued task of priority 1..limit (and the databases' queued work)
  // becomes newPriority; the worker is paused meanwhile. Nothing when
  // limit <= newPriority.
  void PromoteTasks(uint32_t limit, uint32_t newPriority);
  // Post-processes finished tasks on the calling (UI) thread until the time
  // budget is spent; answers the drain-start hook's answer (true without it).
  bool ProcessCompletedTasks();
  // Returns when every task of priority P or more urgent has been post-processed.
  void WaitForCompletion(int32_t priority);
  // Hands a finished task to the completed-task queue (level = its priority).
  void QueueCompletedTask(QXTask* task);

  Hooks& GetHooks() { return m_hooks; }
  int32_t GetWaitPriority() const { return __atomic_load_n(&m_waitPriority, __ATOMIC_SEQ_CST); }
  uint32_t GetIOThreadID() const { return m_workerThreadID; }
  int32_t GetCompletedCount() const { return m_completed.GetCount(); }
  uint32_t GetEntryDBCount() const { return m_databases.GetSize(); }

  // The worker's I/O-manager-active flag (kept by the resource system, which
  // reads it in QXResource::IOManagerActiveOnOtherThread): set while it
  // processes database queues, cleared while it is blocked by a pause.
  static bool IsActiveFlagSet();
  static void SetActiveFlag(bool active);

 private:
  friend class IOWorkerYield;
  static void WakeWorkerCallback();
  int32_t CountOutstanding(int32_t priority);

  QXTArray<QXResource::IEntryDB*> m_databases;
  uint32_t m_workerThreadID = 0;
  LockFreePriorityQueue m_completed;
  int32_t m_waitPriority = kNoWait;
  Hooks m_hooks;
};
