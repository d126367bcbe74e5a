#pragma once
// QXTaskManager: runs reference-counted tasks on a small pool of worker
// threads of its own. The queued tasks are the entries of the manager's own
// LockFreeMap, keyed by the task key, so workers meet them in map order
// (buckets by index, keys ascending); a subclass chooses the order through
// GetBucket. Any thread may queue, re-key, cancel, pause and resume; the task
// state word arbitrates (0 new, 1 queued, 2 in transition, 3 running,
// 4 finishing, 5 finished, 6 cancelled). Code that spins waiting on the
// manager sends QXTaskManagerEvent to the event source first.

#include "QXCore/QXTEventSource.h"
#include "QXMain/LockFreeMap.h"
#include "QXMain/QXTask.h"
#include "QXMain/QXTaskThread.h"

#include <cstdint>

class QXTaskManager;

struct QXTaskManagerEvent {
  enum Kind : uint32_t {
    kCancelWait = 0,  // CancelTask waits for a task being added, re-keyed, run or finished
    kQueueWait = 1,   // a caller waits for queued work to complete (I/O manager)
    kPauseWait = 2,   // Pause waits for an earlier Resume to let go of the workers
    kResumeWait = 3,  // Resume waits until every worker has been taken by the pause
  };
  uint32_t m_kind;
  QXTask* m_task;  // kind 0: the cancelling task (may be null)
};

// A worker of a task manager: its Run is the worker loop.
class QXTaskManagerThread : public QXTaskThread {
 public:
  explicit QXTaskManagerThread(QXTaskManager* manager) : m_manager(manager) {}
  QXTaskManager* GetManager() const { return m_manager; }

 protected:
  uint32_t Run() override;

 private:
  QXTaskManager* m_manager;
};

class QXTaskManager : public LockFreeMap {
 public:
  // A map for extraThreads + workerCount threads with bucketCount buckets and
  // retire threshold 12; starts workerCount workers named "QXTaskManager"
  // (32 KiB stacks, above normal priority).
  QXTaskManager(uint32_t extraThreads, uint32_t workerCount, uint32_t bucketCount);
  // Stops the workers (StopWorkers), then frees the workers, the counts and
  // the map. Call it with no pause held.
  ~QXTaskManager() override;

  // Queues a new task (state 0): state 2, inserted under its key, counted,
  // state 1, worker 0 woken. False for any other state (the state is left
  // alone) and for a key already queued (the state is restored); false with a
  // warning when the calling thread gets no interface of the map.
  virtual bool AddTask(QXTask* task);
  // Calls the task's Run.
  virtual void RunTask(QXTask* task);
  // On the worker after RunTask: 4, the task's Finish, 5, out of the map.
  virtual void FinishTask(QXTask* task);
  // Cancels every queued task, pass after pass, until a pass meets none.
  virtual void CancelAll();
  // Hooks of the worker loop; the base does nothing.
  virtual void ProcessEntryDBQueues(QXTaskManagerThread* worker);
  virtual void OnWorkerPause(QXTaskManagerThread* worker);
  virtual void OnWorkerResume(QXTaskManagerThread* worker);

  // Takes the task out of the map and the counts; false when it was not
  // there, or with a warning when the calling thread gets no interface.
  bool RemoveTask(QXTask* task);
  // Gives a task a new key: stored for state 0; a queued task is taken out,
  // re-keyed and added again; false for states above 2 or a lost race.
  bool Reprioritize(QXTask* task, uint64_t key);
  // Cancels a task from state 0, 1 or 5 (calling its OnCancel with that
  // state); waits for a task in state 2 to 4; nothing for a cancelled task.
  // A queued task stays queued, with a warning, when the calling thread gets
  // no interface of the map.
  void CancelTask(QXTask* task, QXTask* cancellingTask);
  // Stops every worker between two tasks. Nested pauses only count: true for
  // the call that paused, false for nested ones.
  bool Pause();
  // Ends a pause; true for the call that released the workers.
  bool Resume();

  // The Windows thread ID of worker index ("Invalid ID" past the count: 0).
  uint32_t GetWorkerThreadID(uint32_t index);
  uint32_t GetWorkerCount() const { return m_workerCount; }
  QXTaskManagerThread* GetWorker(uint32_t index) const { return index < m_workerCount ? m_workers[index] : nullptr; }
  // Queued tasks of buckets 0 .. lastBucket inclusive.
  int32_t CountQueuedThrough(uint32_t lastBucket);
  // Queued tasks of all buckets.
  int32_t GetQueuedCount() const;
  int32_t GetPauseCount() const { return __atomic_load_n(&m_pauseCount, __ATOMIC_SEQ_CST); }

  QXTEventSource<QXTaskManagerEvent>& GetEventSource() { return m_eventSource; }

 protected:
  void SendManagerEvent(uint32_t kind, QXTask* task);
  // Whether the calling thread has (or gets) an interface of the map; when
  // not, a warning ending in refused ("the task is not queued").
  bool HasThreadInterface(const char* refused);
  // HasThreadInterface answering the interface (null after the warning).
  LockFreeMapInterface* ThreadInterfaceOrWarn(const char* refused);
  // Sets each worker's stop flag, wakes it and waits for its thread to end.
  // A subclass whose overrides the workers call calls it first thing in its
  // destructor, before its own members and its part of the object go.
  void StopWorkers();

 private:
  friend class QXTaskManagerThread;

  QXTEventSource<QXTaskManagerEvent> m_eventSource;
  QXTaskManagerThread** m_workers;
  int32_t m_pausedWorkers = 0;
  int32_t m_pauseCount = 0;
  uint32_t m_workerCount;
  // The bucket counts, as each thread's share of each count, written only by
  // that thread: queueing and draining threads then change the counts
  // without an interlocked operation. Per bucket, one entry per record of
  // the map's interfaces and one (changed with interlocked operations) for
  // threads without an interface, each on a cache line of its own: a
  // queueing and a draining thread never write one line, and a reader of a
  // count misses only on the shares that changed since it last looked. A
  // count is the sum of its entries.
  int32_t* m_bucketShares;
  static constexpr uint32_t kShareSpacing = 16;  // int32 entries per cache line
  uint32_t ShareCount() const { return GetMaxThreads() + 1; }
  int32_t* Share(uint32_t bucket, uint32_t record) const {
    return &m_bucketShares[(bucket * ShareCount() + record) * kShareSpacing];
  }
  // Each thread's share of the four most urgent buckets together, beside its
  // share of bucket 0: the worker asks for that sum after every task, and so
  // reads one line per thread instead of four.
  static constexpr uint32_t kUrgentBuckets = 4;
  int32_t* UrgentShare(uint32_t record) const { return Share(0, record) + 1; }
  // Adds delta to the share of self's thread (null: of the threads without
  // an interface) of bucket's count.
  void ChangeBucketCount(LockFreeMapInterface* self, uint32_t bucket, int32_t delta);
  int32_t SumBucketCounts(uint32_t lastBucket) const;
  int32_t SumUrgentCounts() const;

 public:
  // Whether a pause holds or waits for the workers: a worker gives its pause
  // semaphore back between two tasks only then. Any thread.
  bool IsPausePending() const { return __atomic_load_n(&m_pauseCount, __ATOMIC_ACQUIRE) > 0; }
};
