#pragma once
// The tasklet manager over Windows threads, semaphores and critical sections:
// min(n, 6) workers created suspended and one starter thread that waits for
// the start signal, resumes every worker and ends. Workers take tasklets from
// 64 first-in first-out lists, one per priority (0 first), fed by a counting
// semaphore released once per queued tasklet.
//
// Lock order: a group's lock, then the manager's lock. The manager's lock is
// never held while a tasklet runs.

#include "QXCore/QXTaskletManager.h"

#include <atomic>
#include <cstdint>

class QXWin32TaskletManager;

// The Win32 form of the tasklet data: its destructor waits until the tasklet
// is no longer queued.
class QXWin32TaskletData : public QXTaskletData {
 public:
  QXWin32TaskletData() = default;
  ~QXWin32TaskletData() override;
};

class QXWin32TaskletGroup : public QXTaskletGroup {
 public:
  explicit QXWin32TaskletGroup(QXWin32TaskletManager* manager);
  // Waits for the group first when it is not idle.
  ~QXWin32TaskletGroup() override;

  void Wait(bool help) override;
  void Cancel() override;
  bool WaitFor(float seconds) override;

  bool IsOpen() const { return m_open; }
  bool IsAccepting() const { return m_accepting; }
  bool IsCancelled() const { return m_cancelled.load(std::memory_order_acquire); }
  uint32_t GetAddedCount();
  uint32_t GetDoneCount();

 private:
  friend class QXWin32TaskletManager;

  bool IsComplete();  // done == added, under the group's lock
  void CountDone();

  HANDLE m_completion = nullptr;  // semaphore, maximum count 1
  CRITICAL_SECTION m_lock;
  bool m_open = false;
  bool m_accepting = false;
  std::atomic<bool> m_cancelled{false};
  uint32_t m_added = 0;
  uint32_t m_done = 0;
  QXWin32TaskletManager* m_manager;
};

class QXWin32TaskletManager : public QXTaskletManager {
 public:
  static constexpr uint32_t kMaxWorkers = 6;
  static constexpr int kPriorityCount = 64;

  // Creates min(workers, 6) suspended workers and the starter thread.
  explicit QXWin32TaskletManager(uint32_t workers);
  // Reports when Shutdown has not run.
  ~QXWin32TaskletManager() override;

  void Shutdown() override;
  bool IsWorkerThread(DWORD threadId) override;
  bool CreateGroup(QXTaskletGroup** group) override;
  bool BeginGroup(QXTaskletGroup* group) override;
  bool AddToGroup(QXTaskletGroup* group, QXTaskletData* data, bool close) override;
  bool EndGroup(QXTaskletGroup* group) override;
  void DeleteGroup(QXTaskletGroup* group) override;

  // Takes one queued tasklet and runs or finishes it. filter: only tasklets
  // of that group run, others are put back (null: any). blocking: wait for
  // work; otherwise answer at once when there is none. True when a tasklet
  // of the filter group (or any, without filter) was run or finished.
  bool ProcessOne(QXWin32TaskletGroup* filter, bool blocking);

  uint32_t GetWorkerCount() const { return m_created; }
  bool IsStopping() const { return m_stopping.load(std::memory_order_acquire); }

 private:
  struct Queue {
    QXTaskletData* m_head = nullptr;
    QXTaskletData* m_tail = nullptr;
  };

  static DWORD WINAPI WorkerMain(LPVOID parameter);
  static DWORD WINAPI StarterMain(LPVOID parameter);
  static int QueueIndex(int32_t priority);

  // Appends data to its group's priority list and releases the work semaphore.
  void Enqueue(QXTaskletData* data);
  // Ends a tasklet: Finish, no group, lock released, counted done in its group.
  void Retire(QXTaskletData* data);

  uint32_t m_wanted = 0;
  uint32_t m_created = 0;
  HANDLE m_workers[kMaxWorkers] = {};
  DWORD m_workerIds[kMaxWorkers] = {};
  std::atomic<bool> m_stopping{false};
  bool m_shutDown = false;
  CRITICAL_SECTION m_lock;
  Queue m_queues[kPriorityCount];
  HANDLE m_workSemaphore = nullptr;
};
