/*
 * Runs I/O tasks on one worker and hands finished ones back to the thread that drains them.
 * AddTask gives a new task its key and files it in the task map; QueueCompletedTask puts a
 * finished one on a level of the completed queue, and ProcessCompletedTasks pops and
 * post-processes it. WaitForCompletion drives that drain in a loop after promoting the work it
 * waits for. Pauses keep the worker out while the queue is promoted or the database list grows,
 * and the active flag tells the resource system when the worker is busy with the databases.
 */
#include "QXMain/IOManager.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXResource/QXResourceEntryDB.h"

#define QX_IO_MANAGER_FILE "QXMain\\IOManager"

namespace {

constexpr uint32_t kCompletedLevels = 6;
constexpr uint32_t kCompletedThreads = 7;
constexpr uint32_t kCompletedRetireThreshold = 8;
constexpr int kFileDatabaseOverheadContext = 12;
// As many attempts as the low 16 key bits have values.
constexpr uint32_t kMaxKeyAttempts = 0x10000;

SettingT<INISettingCollection> iPostProcessMilliseconds(5, "iPostProcessMilliseconds:BackgroundLoad");
SettingT<INISettingCollection> iPostProcessMillisecondsLoadingQueuedPriority(
    20, "iPostProcessMillisecondsLoadingQueuedPriority:BackgroundLoad");
// Kept for the INI files that set them; the drain's budget comes from the two above.
SettingT<INISettingCollection> iPostProcessMillisecondsEditor(50, "iPostProcessMillisecondsEditor:BackgroundLoad");
SettingT<INISettingCollection> iPostProcessTaskWarningMilliseconds(20,
                                                                   "iPostProcessTaskWarningMilliseconds:BackgroundLoad");

IOManager* g_ioManager = nullptr;
// The instance whose worker the resource system's queue callback wakes.
IOManager* g_callbackManager = nullptr;
// Re-entry guard of ProcessCompletedTasks (draining is for one thread).
uint8_t g_draining = 0;

}  // namespace

// ---- IOWorkerYield ----

void IOWorkerYield::Yield() {
  HANDLE pause = m_worker->GetPauseSemaphore();
  ReleaseSemaphore(pause, 1, nullptr);
  // A pauser already waiting on the semaphore takes it at the release, so the immediate retry
  // fails. The worker then blocks until the pause ends, with the active flag down for that time.
  if (WaitForSingleObject(pause, 0) != WAIT_OBJECT_0) {
    IOManager::SetActiveFlag(false);
    WaitForSingleObject(pause, INFINITE);
    IOManager::SetActiveFlag(true);
  }
}

// ---- IOManager ----

IOManager::IOManager()
    : QXTaskManager(kExtraThreads, 1, kBucketCount),
      m_completed(kCompletedLevels, kCompletedThreads, kCompletedRetireThreshold) {
  m_workerThreadID = GetWorkerThreadID(0);
  QXResource::SetIOThread(m_workerThreadID);
  // Stored before the callback is installed, so that the first callback already finds a manager.
  __atomic_store_n(&g_callbackManager, this, __ATOMIC_SEQ_CST);
  QXResource::SetQueueCallback(&IOManager::WakeWorkerCallback);
}

IOManager::~IOManager() {
  // The worker calls this class's overrides and uses its members: it stops first.
  StopWorkers();
  IOManager* self = this;
  // Unhooks the resource system only if this instance is still the registered one; a manager
  // created later keeps its callback.
  if (__atomic_compare_exchange_n(&g_callbackManager, &self, nullptr, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
    QXResource::SetQueueCallback(nullptr);
    QXResource::SetIOThread(0);
    // The stopped worker may have left it set.
    SetActiveFlag(false);
  }
  self = this;
  // Clears the singleton only if it still points here, so another stored instance is left alone.
  __atomic_compare_exchange_n(&g_ioManager, &self, nullptr, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

IOManager* IOManager::GetSingleton() { return __atomic_load_n(&g_ioManager, __ATOMIC_SEQ_CST); }

void IOManager::SetSingleton(IOManager* manager) { __atomic_store_n(&g_ioManager, manager, __ATOMIC_SEQ_CST); }

bool IOManager::IsActiveFlagSet() { return QXResource::IsIOManagerActive(); }

void IOManager::SetActiveFlag(bool active) { QXResource::SetIOManagerActive(active); }

void IOManager::WakeWorkerCallback() {
  IOManager* manager = __atomic_load_n(&g_callbackManager, __ATOMIC_SEQ_CST);
  if (manager != nullptr && manager->GetWorkerCount() > 0) manager->GetWorker(0)->Wake();
}

// Priority 2 with class 3 gives bucket 11. Priority 5 with class 3 gives 23, the last valid
// bucket.
uint32_t IOManager::GetBucket(int64_t key) {
  const uint64_t word = static_cast<uint64_t>(key);
  return IOTask::GetPriorityOfKey(word) * 4 + IOTask::GetClassOfKey(word);
}

bool IOManager::AddTask(QXTask* task) {
  if (task == nullptr || !task->IsIOTask()) {
    ReportAssertionFailure(QX_IO_MANAGER_FILE, 202,
                           "Precondition: Added task should not be NULL and should be a an IOTask.");
    return false;
  }
  IOTask* ioTask = static_cast<IOTask*>(task);
  // Only a new task gets a key: a queued, running or finished one keeps the
  // key it is filed under. A cancelled task counts as handled.
  const int32_t state = ioTask->GetState();
  if (state == QXTask::kStateCancelled) return true;
  if (state != QXTask::kStateNew) return false;
  const int32_t waitPriority = GetWaitPriority();
  // WaitForCompletion promotes the queue once, at its start, so tasks added during the wait are
  // raised here. While priority 3 is awaited, a task of priority 2 is queued as 0 and one of
  // priority 4 keeps its own.
  if (waitPriority != kNoWait && static_cast<int32_t>(ioTask->GetPriority()) <= waitPriority) {
    ioTask->SetKey(IOTask::WithPriority(ioTask->GetKey(), 0));
  }
  // Must follow the promotion, because the new key takes its priority from the old one.
  ioTask->AssignSequence();
  // Priority 6 with class 0 would already give bucket 24, outside the table.
  if (GetBucket(static_cast<int64_t>(ioTask->GetKey())) >= GetBucketCount()) {
    ReportAssertionFailure(QX_IO_MANAGER_FILE, __LINE__, "Bad bucket");
    return false;
  }
  // A thread without an interface of the map is refused (with the task
  // manager's warning) rather than retried.
  if (!HasThreadInterface("the task is not queued")) return false;
  // Every low sequence value once at most: the map cannot hold more tasks of one key otherwise.
  for (uint32_t attempt = 0; !QXTaskManager::AddTask(ioTask); ++attempt) {
    // Still new: the key was taken; anything else: another thread moved it.
    if (ioTask->GetState() != QXTask::kStateNew) break;
    if (attempt >= kMaxKeyAttempts) {
      ReportWarning(WarningCategory::Default, "IOManager: no free key for a task of priority %u; it is not queued.",
                    ioTask->GetPriority());
      return false;
    }
    // Only bits 0-15 change, so the task keeps its bucket and its place by counter B.
    ioTask->SetKey(IOTask::WithNewSequenceA(ioTask->GetKey()));
  }
  return true;
}

void IOManager::CancelAll() {
  QXTaskManager::CancelAll();
  m_completed.Clear();
}

void IOManager::ProcessEntryDBQueues(QXTaskManagerThread* worker) {
  if (m_databases.GetSize() == 0) return;
  // The flag stays set after the loop; a pause clears it, in Yield or in OnWorkerPause.
  SetActiveFlag(true);
  IOWorkerYield yield(this, worker);
  for (QXResource::IEntryDB* database : m_databases) database->ProcessQueues(&yield);
}

void IOManager::OnWorkerPause(QXTaskManagerThread*) {
  // A call on another thread must not clear the worker's flag.
  if (QXResource::IsIOThread()) SetActiveFlag(false);
}

void IOManager::RegisterEntryDB(QXResource::IEntryDB* database) {
  // The worker reads the list between two passes; holding a pause keeps it
  // out while the array may grow.
  const bool paused = QXResource::IsIOThread() ? false : QXTaskManager::Pause();
  m_databases.Add(database);
  if (paused) QXTaskManager::Resume();
}

bool IOManager::ChangeTaskPriority(QXTask* task, uint32_t priority) {
  // Class and both sequence parts of the key are kept, so the task keeps its order relative to
  // others by those parts.
  return Reprioritize(task, IOTask::WithPriority(task->GetKey(), priority));
}

bool IOManager::Pause() {
  const bool paused = QXTaskManager::Pause();
  if (paused && m_hooks.m_afterPause != nullptr) m_hooks.m_afterPause();
  return paused;
}

bool IOManager::Resume() {
  const bool released = QXTaskManager::Resume();
  if (released && m_hooks.m_afterResume != nullptr) m_hooks.m_afterResume();
  return released;
}

void IOManager::PromoteTasks(uint32_t limit, uint32_t newPriority) {
  if (limit <= newPriority) return;
  Pause();
  Iterator iteration;
  // The first bucket after those of newPriority: for 0 the walk starts at bucket 4, the first one
  // of priority 1.
  iteration.Start(4 * newPriority + 4);
  if (iteration.m_bucket < GetBucketCount()) {
    int64_t key = 0;
    QXTaskPtr task;
    while (GetNext(iteration, key, task, true)) {
      // Buckets ascend by priority, so the first key beyond the limit ends the walk.
      if (IOTask::GetPriorityOfKey(static_cast<uint64_t>(key)) > limit) break;
      static_cast<IOTask*>(static_cast<QXTask*>(task))->ChangePriority(newPriority);
      task = nullptr;
    }
  }
  // Done before Resume, so the worker sees the tasks and the databases' queues promoted together.
  for (QXResource::IEntryDB* database : m_databases) database->Promote(limit, newPriority);
  Resume();
}

void IOManager::QueueCompletedTask(QXTask* task) {
  if (task == nullptr) return;
  // Keeps the task alive through the push, even if the draining thread pops and releases it at
  // once.
  QXTaskPtr hold(task);
  // The level comes from the current key, so a promoted task lands on the level of its new
  // priority.
  const uint32_t level = IOTask::GetPriorityOfKey(task->GetKey());
  if (!m_completed.Push(level, task)) {
    ReportAssertionFailure(QX_IO_MANAGER_FILE, __LINE__, "Bad priority");
  }
}

bool IOManager::ProcessCompletedTasks() {
  MemoryContextTracker context(kFileDatabaseOverheadContext, true, "QXMain\\IOManager", 115);
  uint8_t idle = 0;
  // A nested call, for example from a PostProcess, finds the guard set and returns true without
  // draining.
  if (!__atomic_compare_exchange_n(&g_draining, &idle, static_cast<uint8_t>(1), false, __ATOMIC_SEQ_CST,
                                   __ATOMIC_SEQ_CST)) {
    return true;
  }
  // While a wait is running the larger default budget applies, 20 ms instead of 5.
  const int32_t milliseconds = GetWaitPriority() == kNoWait ? iPostProcessMilliseconds.GetInt()
                                                            : iPostProcessMillisecondsLoadingQueuedPriority.GetInt();
  const double budget = static_cast<double>(milliseconds) * GetPerformanceTicksPerMillisecond();
  const uint64_t start = GetPerformanceCounter();
  bool result = true;
  if (m_hooks.m_drainStart != nullptr) result = m_hooks.m_drainStart();
  QXTaskPtr task;
  while (m_completed.Pop(task)) {
    // A task cancelled after it was queued here is dropped without post-processing, though the
    // hook below still runs for it.
    if (task->GetState() != QXTask::kStateCancelled) static_cast<IOTask*>(static_cast<QXTask*>(task))->PostProcess();
    if (m_hooks.m_afterPostProcess != nullptr) m_hooks.m_afterPostProcess();
    task = nullptr;
    // Checked after each task, so a non-empty queue advances by at least one task per call, and
    // one long task can overrun the budget.
    if (static_cast<double>(GetPerformanceCounter() - start) > budget) break;
  }
  __atomic_store_n(&g_draining, static_cast<uint8_t>(0), __ATOMIC_SEQ_CST);
  return result;
}

int32_t IOManager::CountOutstanding(int32_t priority) {
  // Finished tasks count whatever their priority, so a wait also drains the less urgent ones.
  int32_t count = m_completed.GetCount();
  if (m_hooks.m_pendingCount != nullptr) count += m_hooks.m_pendingCount();
  // Priority 2 covers buckets 0 to 11, which is 4 * 2 + 3.
  count += CountQueuedThrough(static_cast<uint32_t>(4 * priority + 3));
  return count;
}

void IOManager::WaitForCompletion(int32_t priority) {
  // Clamped to 0..5, because 6 is kNoWait and would mean that no wait is running.
  if (priority < 0) priority = 0;
  if (priority > kNoWait - 1) priority = kNoWait - 1;
  if (GetCount() == 0 && m_completed.GetCount() == 0 &&
      (m_hooks.m_pendingCount == nullptr || m_hooks.m_pendingCount() == 0)) {
    __atomic_store_n(&m_waitPriority, kNoWait, __ATOMIC_SEQ_CST);
    return;
  }
  if (m_hooks.m_waitBegin != nullptr) m_hooks.m_waitBegin();
  // Set before the promotion, so a task added while PromoteTasks runs is raised by AddTask instead
  // of being missed.
  __atomic_store_n(&m_waitPriority, priority, __ATOMIC_SEQ_CST);
  PromoteTasks(static_cast<uint32_t>(priority), 0);
  const int32_t initial = CountOutstanding(priority);
  int32_t remaining = initial;
  bool drained = true;
  do {
    SendManagerEvent(QXTaskManagerEvent::kQueueWait, nullptr);
    if (m_hooks.m_progress != nullptr) {
      // With 8 tasks at the start and 2 left this reports 75; with none at the start it reports
      // 100.
      const float done = initial > 0 ? static_cast<float>(initial - remaining) / static_cast<float>(initial) * 100.0f
                                     : 100.0f;
      m_hooks.m_progress(done);
    }
    // Sleeps longer while more tasks are queued than finished, since there is little to drain yet.
    Sleep(GetCount() > m_completed.GetCount() ? 50 : 1);
    // A false answer from the drain-start hook keeps the loop going even when nothing is left to
    // count.
    drained = ProcessCompletedTasks();
    remaining = CountOutstanding(priority);
  } while (remaining != 0 || !drained);
  // Ends the promotion in AddTask and brings back the normal drain budget.
  __atomic_store_n(&m_waitPriority, kNoWait, __ATOMIC_SEQ_CST);
  if (m_hooks.m_progress != nullptr) m_hooks.m_progress(100.0f);
}
