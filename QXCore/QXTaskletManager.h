#pragma once
// Tasklets: small jobs handed in groups to a fixed pool of worker threads.
// Open a group, add tasklets, close it, then wait for it (helping with its
// work or blocking) or cancel it. QXTaskletManager is the interface; the
// process's one manager is a QXWin32TaskletManager (QXCore/Win32).
//
//   QXTaskletManager* manager = QXTaskletManager::GetSingleton();
//   QXTaskletGroup* group = nullptr;
//   manager->CreateTaskletGroup(&group);
//   manager->BeginTaskletGroup(group);
//   manager->AddTasklet(group, &tasklet, true);   // true: the last one, closes the group
//   group->Wait(true);                            // help until every tasklet has finished
//   manager->DestroyTaskletGroup(&group, true);

#include "QXCore/QXNonReentrantSpinLock.h"

#include "Platform/Win32/Win32.h"

#include <atomic>
#include <cstdint>

class QXTaskletGroup;

// The work object of a tasklet. A tasklet is in at most one group at a time:
// its spin lock is held from the moment it is added until it has finished.
// Run and Finish are called on a worker or on a helping waiter, one thread
// at a time.
class QXTaskletData {
 public:
  QXTaskletData() = default;
  virtual ~QXTaskletData() = default;
  QXTaskletData(const QXTaskletData&) = delete;
  QXTaskletData& operator=(const QXTaskletData&) = delete;

  // Asked before Run when the ask-first flag is set; false skips the run.
  virtual bool ShouldRun() { return true; }
  virtual void Run() = 0;
  // Called after Run, or instead of it when the group was cancelled.
  virtual void Finish() {}

  // Set (from Run or before adding) to make the tasklet run again later.
  void SetDeferred(bool deferred) { m_deferred.store(deferred, std::memory_order_relaxed); }
  bool IsDeferred() const { return m_deferred.load(std::memory_order_relaxed); }
  void SetAskFirst(bool askFirst) { m_askFirst = askFirst; }
  bool IsAskFirst() const { return m_askFirst; }
  // The group the tasklet is queued in; null when it is not queued.
  QXTaskletGroup* GetGroup() const { return m_group.load(std::memory_order_acquire); }

 protected:
  friend class QXWin32TaskletManager;
  friend class QXWin32TaskletGroup;

  // Waits until a queued or running tasklet is retired, then marks it
  // unqueued. A most-derived destructor calls it first, so that no worker
  // still runs or finishes the tasklet while its parts are destroyed.
  void WaitUntilRetired() {
    m_queueLock.Lock();
    m_group.store(nullptr, std::memory_order_release);
    m_queueLock.Unlock();
  }

  std::atomic<bool> m_deferred{false};
  std::atomic<QXTaskletGroup*> m_group{nullptr};
  bool m_askFirst = false;
  QXNonReentrantSpinLock m_queueLock;  // held while queued
  QXTaskletData* m_next = nullptr;     // next in its priority list
};

// A tasklet: the handle callers pass to AddTasklet.
class QXTasklet {
 public:
  explicit QXTasklet(QXTaskletData* data = nullptr) : m_data(data) {}
  virtual ~QXTasklet() = default;
  QXTasklet(const QXTasklet&) = delete;
  QXTasklet& operator=(const QXTasklet&) = delete;

  QXTaskletData* GetData() const { return m_data; }
  void SetData(QXTaskletData* data) { m_data = data; }

 private:
  QXTaskletData* m_data;
};

// A group of tasklets. Cycle: created idle -> opened (BeginGroup) -> tasklets
// added -> closed (EndGroup or the close flag of the last add) -> completed
// (every added tasklet finished) -> waited for -> idle again; reopenable.
class QXTaskletGroup {
 public:
  virtual ~QXTaskletGroup() = default;
  // Returns once every added tasklet has finished. With help the caller runs
  // the group's queued tasklets itself; without it blocks until the group,
  // closed, completes (a group that is never closed never completes).
  virtual void Wait(bool help) = 0;
  // Stops accepting; queued tasklets of the group finish without running.
  virtual void Cancel() = 0;
  // Helps for at most the given time (seconds); true when the group completed.
  virtual bool WaitFor(float seconds) = 0;
  virtual void Unused() {}

  // Priority of the group's tasklets: 0 is served first; 64 and above count
  // as 63, negative values as 0. Set by the owner while no tasklet is queued.
  void SetPriority(int32_t priority) { m_priority = priority; }
  int32_t GetPriority() const { return m_priority; }
  // True when created and after every completed wait.
  bool IsIdle() const { return m_idle.load(std::memory_order_acquire); }

 protected:
  std::atomic<bool> m_idle{true};
  int32_t m_priority = 0;
};

// The tasklet manager's interface and its front ends. The front ends do
// nothing and answer false when the manager is not running (no worker could
// be created) or a pointer is null.
class QXTaskletManager {
 public:
  // The process's manager: created on first use with 6 workers, destroyed at exit.
  static QXTaskletManager* GetSingleton();

  virtual ~QXTaskletManager();
  QXTaskletManager(const QXTaskletManager&) = delete;
  QXTaskletManager& operator=(const QXTaskletManager&) = delete;

  virtual void Unused() {}
  // Stops the workers and waits for them to end. Called once, before exit.
  virtual void Shutdown() = 0;
  virtual bool IsWorkerThread(DWORD threadId) = 0;
  virtual bool CreateGroup(QXTaskletGroup** group) = 0;
  virtual bool BeginGroup(QXTaskletGroup* group) = 0;
  virtual bool AddToGroup(QXTaskletGroup* group, QXTaskletData* data, bool close) = 0;
  virtual bool EndGroup(QXTaskletGroup* group) = 0;
  virtual void DeleteGroup(QXTaskletGroup* group) = 0;
  // Called after Start; does nothing.
  virtual void AfterStart() {}

  // Lets the workers begin: work added before waits in the queues.
  bool Start();
  // A new idle group into *group (null when not running).
  bool CreateTaskletGroup(QXTaskletGroup** group);
  // Opens the group; true when it was opened now.
  bool BeginTaskletGroup(QXTaskletGroup* group);
  // Queues the tasklet in the open group; closeGroup makes it the last one.
  // False when the tasklet is already queued or the group does not accept.
  bool AddTasklet(QXTaskletGroup* group, QXTasklet* tasklet, bool closeGroup);
  // Closes the group; true when it was open.
  bool EndTaskletGroup(QXTaskletGroup* group);
  // Cancels the group, waits for it unless it is idle, deletes it and clears *group.
  void DestroyTaskletGroup(QXTaskletGroup** group, bool help);

  bool IsRunning() const { return m_running; }
  bool IsStarted() const { return m_started.load(std::memory_order_acquire); }
  LONG GetStartCount() const { return m_startCount; }

  // True once any manager of the process has been started (hooks are closed then).
  static bool HasAnyManagerStarted();

 protected:
  QXTaskletManager();

  bool m_running = false;
  std::atomic<bool> m_started{false};
  HANDLE m_startSemaphore = nullptr;
  volatile LONG m_startCount = 0;
  HANDLE m_starterThread = nullptr;
};

// A hook called on every tasklet worker when it starts, or when it ends.
// Hooks register themselves in their constructor, during static
// initialisation; at most 16 of each kind, and only before the start.
class QXTaskletThreadHook {
 public:
  static constexpr int kMaxHooks = 16;

  // exitHook: called when a worker ends; otherwise when it starts. A full
  // table or a registration after the start is reported and the hook is
  // not registered.
  explicit QXTaskletThreadHook(bool exitHook);
  virtual ~QXTaskletThreadHook() = default;
  QXTaskletThreadHook(const QXTaskletThreadHook&) = delete;
  QXTaskletThreadHook& operator=(const QXTaskletThreadHook&) = delete;

  // Runs on the worker thread.
  virtual void OnThread() = 0;

  bool IsRegistered() const { return m_registered; }

  // Calls every start hook, or every exit hook, on the calling thread.
  static void CallHooks(bool exitHooks);

 private:
  bool m_registered = false;
};
