#include "QXMain/QXTaskManager.h"

#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"

#include <new>

#define QX_TASK_MANAGER_FILE "QXMain\\QXTaskManager"

namespace {

// The task code's time setting (a float: "2" in a file reads 2.0).
SettingT<INISettingCollection> fQXTaskTime(2.0f, "fQXTaskTime:General");

constexpr uint32_t kRetireThreshold = 12;
constexpr uint32_t kWorkerStackSize = 0x8000;
constexpr uint32_t kCancelSpinsBeforeSleep = 10000;

}  // namespace

bool QXTaskManager::HasThreadInterface(const char* refused) { return ThreadInterfaceOrWarn(refused) != nullptr; }

LockFreeMapInterface* QXTaskManager::ThreadInterfaceOrWarn(const char* refused) {
  LockFreeMapInterface* self = GetThreadInterface();
  if (self != nullptr) return self;
  ReportWarning(WarningCategory::Default,
                "QXTaskManager: thread %08X has no interface of the task map (at most %u threads at one time); %s.",
                static_cast<unsigned>(GetCurrentThreadId()), GetMaxThreads(), refused);
  return nullptr;
}

// ---- worker loop ----

uint32_t QXTaskManagerThread::Run() {
  QXTaskManager* manager = m_manager;
  HANDLE pause = GetPauseSemaphore();
  LockFreeMap::Iterator iteration;
  // The worker holds its pause semaphore while it works and gives it up
  // between two passes only when a pause is pending or before it sleeps, so
  // that a stream of tasks costs no semaphore call per task.
  bool holdsPause = false;
  while (!IsStopRequested()) {
    MemoryManager::GetSingleton().GetThreadScrapHeap()->CheckForLeaks();
    iteration.Start();
    WaitForWakeUnlessPending();
    bool ran = false;
    while (!iteration.IsExhausted()) {
      if (IsStopRequested()) {
        if (holdsPause) ReleaseSemaphore(pause, 1, nullptr);
        return 0;
      }
      if (!holdsPause && (manager->IsPausePending() || WaitForSingleObject(pause, 0) != WAIT_OBJECT_0)) {
        manager->OnWorkerPause(this);
        // A released semaphore goes to whichever thread asks first, so while a
        // pause is pending the count is left to the pausing thread: taking it
        // straight back could hold the pause off while tasks keep coming.
        while (manager->IsPausePending() && !IsStopRequested() && WaitForSingleObject(pause, 0) == WAIT_OBJECT_0) {
          ReleaseSemaphore(pause, 1, nullptr);
          Sleep(1);
        }
        WaitForSingleObject(pause, INFINITE);
        manager->OnWorkerResume(this);
        iteration.Start();
        ran = false;
      }
      holdsPause = true;
      manager->ProcessEntryDBQueues(this);
      int64_t key = 0;
      // The fetched node stays guarded while its task runs: the map's own
      // reference keeps the task alive, so the worker takes none of its own.
      QXTask* task = nullptr;
      const bool found = manager->GetNextFetched(iteration, key, task, !ran);
      if (found) {
        if (task->GetState() == QXTask::kStateQueued &&
            task->CompareExchangeState(QXTask::kStateQueued, QXTask::kStateRunning)) {
          ran = true;
          manager->RunTask(task);
          manager->FinishTask(task);
          // A task of the four most urgent buckets arrived: go back at once.
          if (iteration.m_bucket > 3 && manager->CountQueuedThrough(3) > 0) {
            iteration.Start();
            ran = false;
          }
        }
      } else if (!iteration.IsExhausted()) {
        // End of the bucket after a task ran: search from bucket 0 again.
        iteration.Start();
        ran = false;
      }
      manager->ReleaseFetched();
      task = nullptr;
      if (manager->IsPausePending() || iteration.IsExhausted()) {
        ReleaseSemaphore(pause, 1, nullptr);
        holdsPause = false;
      }
    }
  }
  if (holdsPause) ReleaseSemaphore(pause, 1, nullptr);
  return 0;
}

// ---- QXTaskManager ----

QXTaskManager::QXTaskManager(uint32_t extraThreads, uint32_t workerCount, uint32_t bucketCount)
    : LockFreeMap(extraThreads + workerCount, bucketCount, kRetireThreshold), m_workerCount(workerCount) {
  MemoryManager& memory = MemoryManager::GetSingleton();
  const uint32_t buckets = GetBucketCount();
  const size_t shareBytes = sizeof(int32_t) * kShareSpacing * ShareCount() * buckets;
  m_bucketShares = static_cast<int32_t*>(memory.Allocate(shareBytes, 64, false));
  for (size_t i = 0; i < shareBytes / sizeof(int32_t); ++i) m_bucketShares[i] = 0;
  m_workers = static_cast<QXTaskManagerThread**>(
      memory.Allocate(sizeof(QXTaskManagerThread*) * (workerCount > 0 ? workerCount : 1), 0, false));
  for (uint32_t i = 0; i < workerCount; ++i) {
    QXTaskManagerThread* worker = new QXTaskManagerThread(this);
    m_workers[i] = worker;
    worker->Create(kWorkerStackSize, "QXTaskManager");
    worker->SetPriority(THREAD_PRIORITY_ABOVE_NORMAL);
    // Other threads never take the interfaces the workers need.
    ReserveThreadInterface(worker->GetThreadId());
  }
}

QXTaskManager::~QXTaskManager() {
  StopWorkers();
  for (uint32_t i = 0; i < m_workerCount; ++i) delete m_workers[i];
  MemoryManager& memory = MemoryManager::GetSingleton();
  memory.Deallocate(m_workers, false);
  memory.Deallocate(m_bucketShares, false);
}

void QXTaskManager::StopWorkers() {
  // The workers use the map, the counts and the subclass's overrides.
  const bool paused = __atomic_load_n(&m_pausedWorkers, __ATOMIC_SEQ_CST) != 0;
  for (uint32_t i = 0; i < m_workerCount; ++i) {
    QXTaskManagerThread* worker = m_workers[i];
    if (worker->GetHandle() == nullptr) continue;
    worker->RequestStop();
    if (paused) ReleaseSemaphore(worker->GetPauseSemaphore(), 1, nullptr);
    worker->Wake();
    WaitForSingleObject(worker->GetHandle(), INFINITE);
    worker->Close();
  }
  if (paused) __atomic_store_n(&m_pausedWorkers, 0, __ATOMIC_SEQ_CST);
}

void QXTaskManager::SendManagerEvent(uint32_t kind, QXTask* task) {
  QXTaskManagerEvent event{kind, task};
  m_eventSource.SendEvent(&event);
}

bool QXTaskManager::AddTask(QXTask* task) {
  if (task == nullptr) return false;
  LockFreeMapInterface* self = ThreadInterfaceOrWarn("the task is not queued");
  if (self == nullptr) return false;
  // Only new tasks are added; a queued, running or cancelled one keeps its state.
  if (!task->CompareExchangeState(QXTask::kStateNew, QXTask::kStateTransition)) return false;
  const int64_t key = static_cast<int64_t>(task->GetKey());
  const uint32_t bucket = GetBucket(key);
  if (bucket >= GetBucketCount()) {
    ReportAssertionFailure(QX_TASK_MANAGER_FILE, __LINE__, "Bad bucket");
    task->SetState(QXTask::kStateNew);
    return false;
  }
  if (!Insert(key, task, false)) {
    task->SetState(QXTask::kStateNew);
    return false;
  }
  ChangeBucketCount(self, bucket, 1);
  task->SetState(QXTask::kStateQueued);
  if (m_workerCount > 0) m_workers[0]->WakeIfWaiting();
  return true;
}

bool QXTaskManager::RemoveTask(QXTask* task) {
  const int64_t key = static_cast<int64_t>(task->GetKey());
  const uint32_t bucket = GetBucket(key);
  if (bucket >= GetBucketCount()) {
    ReportAssertionFailure(QX_TASK_MANAGER_FILE, __LINE__, "Bad bucket");
    if (IsDebuggerPresent()) DebugBreak();
    return false;
  }
  // The interface and the bucket, found once here, serve the removal and
  // the count: a worker removes every task it runs.
  LockFreeMapInterface* self = ThreadInterfaceOrWarn("the task stays queued");
  if (self == nullptr) return false;
  if (!RemoveInBucket(self, bucket, key)) return false;
  ChangeBucketCount(self, bucket, -1);
  return true;
}

void QXTaskManager::RunTask(QXTask* task) { task->Run(); }

void QXTaskManager::FinishTask(QXTask* task) {
  const int32_t state = task->GetState();
  QX_ASSERT_FILE(QX_TASK_MANAGER_FILE, state == QXTask::kStateRunning || state == QXTask::kStateFinishing, nullptr);
  // The worker owns the task in states 3 and 4: a thread that waits for it
  // (CancelTask) only needs to see 5 eventually, so no full barrier here.
  task->SetStateRelease(QXTask::kStateFinishing);
  task->Finish();
  task->SetStateRelease(QXTask::kStateFinished);
  const bool removed = RemoveTask(task);
  QX_ASSERT_FILE(QX_TASK_MANAGER_FILE, removed, nullptr);
}

bool QXTaskManager::Reprioritize(QXTask* task, uint64_t key) {
  const int32_t state = task->GetState();
  if (state == QXTask::kStateNew) {
    task->SetKey(key);
    return true;
  }
  if (state > QXTask::kStateTransition) return false;
  if (!HasThreadInterface("the task keeps its key")) return false;
  if (!task->CompareExchangeState(state, QXTask::kStateTransition)) return false;
  RemoveTask(task);
  task->SetKey(key);
  if (task->CompareExchangeState(QXTask::kStateTransition, QXTask::kStateNew)) AddTask(task);
  return true;
}

void QXTaskManager::CancelTask(QXTask* task, QXTask* cancellingTask) {
  if (task == nullptr) return;
  QXTaskPtr hold(task);
  uint32_t retries = 0;
  for (;;) {
    const int32_t state = task->GetState();
    switch (state) {
      case QXTask::kStateNew:
        if (!task->CompareExchangeState(QXTask::kStateNew, QXTask::kStateCancelled)) continue;
        task->OnCancel(QXTask::kStateNew, cancellingTask);
        return;
      case QXTask::kStateQueued:
        // Taking it out of the map needs this thread's interface: without
        // one the task stays queued and runs.
        if (!HasThreadInterface("the task is not cancelled")) return;
        if (!task->CompareExchangeState(QXTask::kStateQueued, QXTask::kStateCancelled)) continue;
        RemoveTask(task);
        task->OnCancel(QXTask::kStateQueued, cancellingTask);
        return;
      case QXTask::kStateFinished:
        if (!task->CompareExchangeState(QXTask::kStateFinished, QXTask::kStateCancelled)) continue;
        task->OnCancel(QXTask::kStateFinished, cancellingTask);
        return;
      case QXTask::kStateCancelled:
        return;
      case QXTask::kStateTransition:
      case QXTask::kStateRunning:
      case QXTask::kStateFinishing:
        SendManagerEvent(QXTaskManagerEvent::kCancelWait, cancellingTask);
        if (retries < kCancelSpinsBeforeSleep) {
          ++retries;
          Sleep(0);
        } else {
          Sleep(1);
        }
        continue;
      default:
        ReportAssertionFailure(QX_TASK_MANAGER_FILE, __LINE__, nullptr);
        return;
    }
  }
}

void QXTaskManager::CancelAll() {
  for (;;) {
    uint32_t met = 0;
    Iterator iteration;
    iteration.Start();
    int64_t key = 0;
    QXTaskPtr task;
    while (GetNext(iteration, key, task, true)) {
      ++met;
      CancelTask(task, nullptr);
      task = nullptr;
    }
    if (met == 0) return;
  }
}

void QXTaskManager::ProcessEntryDBQueues(QXTaskManagerThread*) {}

void QXTaskManager::OnWorkerPause(QXTaskManagerThread*) {}

void QXTaskManager::OnWorkerResume(QXTaskManagerThread*) {}

bool QXTaskManager::Pause() {
  if (__atomic_add_fetch(&m_pauseCount, 1, __ATOMIC_SEQ_CST) != 1) return false;
  while (__atomic_load_n(&m_pausedWorkers, __ATOMIC_SEQ_CST) != 0) {
    SendManagerEvent(QXTaskManagerEvent::kPauseWait, nullptr);
    Sleep(1);
  }
  for (uint32_t i = 0; i < m_workerCount; ++i) {
    QXTaskManagerThread* worker = m_workers[i];
    worker->Wake();
    WaitForSingleObject(worker->GetPauseSemaphore(), INFINITE);
    __atomic_add_fetch(&m_pausedWorkers, 1, __ATOMIC_SEQ_CST);
  }
  return true;
}

bool QXTaskManager::Resume() {
  int32_t count = __atomic_load_n(&m_pauseCount, __ATOMIC_SEQ_CST);
  for (;;) {
    if (count <= 0) {
      ReportAssertionFailure(QX_TASK_MANAGER_FILE, __LINE__, nullptr);
      return false;
    }
    if (__atomic_compare_exchange_n(&m_pauseCount, &count, count - 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) break;
  }
  if (count - 1 > 0) return false;
  while (__atomic_load_n(&m_pausedWorkers, __ATOMIC_SEQ_CST) != static_cast<int32_t>(m_workerCount)) {
    SendManagerEvent(QXTaskManagerEvent::kResumeWait, nullptr);
    Sleep(1);
  }
  for (uint32_t i = 0; i < m_workerCount; ++i) {
    QXTaskManagerThread* worker = m_workers[i];
    worker->Wake();
    ReleaseSemaphore(worker->GetPauseSemaphore(), 1, nullptr);
    __atomic_sub_fetch(&m_pausedWorkers, 1, __ATOMIC_SEQ_CST);
  }
  return true;
}

uint32_t QXTaskManager::GetWorkerThreadID(uint32_t index) {
  if (index >= m_workerCount) {
    ReportAssertionFailure(QX_TASK_MANAGER_FILE, __LINE__, "Invalid ID");
    return 0;
  }
  return m_workers[index]->GetThreadId();
}

int32_t QXTaskManager::CountQueuedThrough(uint32_t lastBucket) {
  const uint32_t buckets = GetBucketCount();
  const uint32_t last = lastBucket < buckets ? lastBucket : buckets - 1;
  if (last == kUrgentBuckets - 1) return SumUrgentCounts();
  return SumBucketCounts(last);
}

int32_t QXTaskManager::GetQueuedCount() const {
  return SumBucketCounts(GetBucketCount() - 1);
}

// Only the owning thread writes its share, so a plain store does; the
// shares of threads that have ended stay with their records.
void QXTaskManager::ChangeBucketCount(LockFreeMapInterface* self, uint32_t bucket, int32_t delta) {
  const uint32_t record = self == nullptr ? GetMaxThreads() : GetThreadIndex(self);
  int32_t* share = Share(bucket, record);
  int32_t* urgent = bucket < kUrgentBuckets ? UrgentShare(record) : nullptr;
  if (self == nullptr) {
    __atomic_add_fetch(share, delta, __ATOMIC_SEQ_CST);
    if (urgent != nullptr) __atomic_add_fetch(urgent, delta, __ATOMIC_SEQ_CST);
    return;
  }
  __atomic_store_n(share, __atomic_load_n(share, __ATOMIC_RELAXED) + delta, __ATOMIC_RELEASE);
  if (urgent != nullptr) __atomic_store_n(urgent, __atomic_load_n(urgent, __ATOMIC_RELAXED) + delta, __ATOMIC_RELEASE);
}

int32_t QXTaskManager::SumUrgentCounts() const {
  const uint32_t records = GetInterfaceRecordCount();
  int32_t total = __atomic_load_n(UrgentShare(GetMaxThreads()), __ATOMIC_SEQ_CST);
  for (uint32_t record = 0; record < records; ++record) total += __atomic_load_n(UrgentShare(record), __ATOMIC_ACQUIRE);
  return total;
}

int32_t QXTaskManager::SumBucketCounts(uint32_t lastBucket) const {
  // The layout read once up front: the worker asks this after every task.
  const uint32_t records = GetInterfaceRecordCount();
  const uint32_t outsiders = GetMaxThreads();
  const size_t bucketStride = static_cast<size_t>(ShareCount()) * kShareSpacing;
  const int32_t* row = m_bucketShares;
  int32_t total = 0;
  for (uint32_t bucket = 0; bucket <= lastBucket; ++bucket, row += bucketStride) {
    total += __atomic_load_n(&row[outsiders * kShareSpacing], __ATOMIC_SEQ_CST);
    for (uint32_t record = 0; record < records; ++record) total += __atomic_load_n(&row[record * kShareSpacing], __ATOMIC_ACQUIRE);
  }
  return total;
}
