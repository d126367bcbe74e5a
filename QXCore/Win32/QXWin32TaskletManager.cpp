/*
 * Runs tasklets on a pool of Windows threads fed from one list per priority. AddToGroup counts a
 * tasklet into its group and queues it; a worker, or a waiter that helps, takes it in ProcessOne,
 * runs it and retires it, which counts it as done. The work semaphore gets one unit per queued
 * tasklet, and the group's completion semaphore wakes a blocked waiter. Where both locks are
 * needed, the group's is taken before the manager's. Workers are created suspended and begin only
 * after Start or Shutdown.
 */
#include "QXCore/Win32/QXWin32TaskletManager.h"

#include "QXCore/IAssertionHandler.h"

namespace {

constexpr const char* kFile = "QXWin32TaskletManager";
constexpr const char* kSemaphoreFile = "QXCore\\Win32\\QXSemaphore_Win32";

HANDLE CreateCheckedSemaphore(LONG initial, LONG maximum) {
  HANDLE semaphore = CreateSemaphoreA(nullptr, initial, maximum, nullptr);
  if (!semaphore) ReportAssertionFailure(kSemaphoreFile, __LINE__, "Failed to create semaphore");
  return semaphore;
}

// Holds a critical section for a scope.
class SectionGuard {
 public:
  explicit SectionGuard(CRITICAL_SECTION* section) : m_section(section) { EnterCriticalSection(section); }
  ~SectionGuard() { LeaveCriticalSection(m_section); }
  SectionGuard(const SectionGuard&) = delete;
  SectionGuard& operator=(const SectionGuard&) = delete;

 private:
  CRITICAL_SECTION* m_section;
};

}  // namespace

// --- tasklet data -----------------------------------------------------------

QXWin32TaskletData::~QXWin32TaskletData() { WaitUntilRetired(); }

// --- groups -----------------------------------------------------------------

QXWin32TaskletGroup::QXWin32TaskletGroup(QXWin32TaskletManager* manager) : m_manager(manager) {
  // Holds a single unit, given by the tasklet that completes the closed group.
  m_completion = CreateCheckedSemaphore(0, 1);
  InitializeCriticalSection(&m_lock);
}

QXWin32TaskletGroup::~QXWin32TaskletGroup() {
  if (!IsIdle()) Wait(false);
  // A finishing thread may still be inside the lock after counting the last
  // tasklet; taking it once makes sure it has left before the lock goes.
  EnterCriticalSection(&m_lock);
  LeaveCriticalSection(&m_lock);
  DeleteCriticalSection(&m_lock);
  if (m_completion) CloseHandle(m_completion);
}

uint32_t QXWin32TaskletGroup::GetAddedCount() {
  SectionGuard guard(&m_lock);
  return m_added;
}

uint32_t QXWin32TaskletGroup::GetDoneCount() {
  SectionGuard guard(&m_lock);
  return m_done;
}

bool QXWin32TaskletGroup::IsComplete() {
  SectionGuard guard(&m_lock);
  return m_done == m_added;
}

void QXWin32TaskletGroup::CountDone() {
  SectionGuard guard(&m_lock);
  ++m_done;
  // With three tasklets added and the group closed, the third call makes m_done 3 and gives the
  // unit. While the group still accepts, m_done may catch up with m_added without a signal, since
  // more may follow.
  if (!m_accepting && m_done == m_added && m_completion) ReleaseSemaphore(m_completion, 1, nullptr);
}

void QXWin32TaskletGroup::Wait(bool help) {
  // A group that is already complete, or that completes through helping, leaves its unit in the
  // semaphore; BeginGroup removes it.
  if (!IsComplete()) {
    if (help) {
      while (!IsComplete()) {
        // Nothing of ours was queued: the group's tasklets run elsewhere.
        if (!m_manager->ProcessOne(this, false)) Sleep(0);
      }
    } else if (m_completion) {
      WaitForSingleObject(m_completion, INFINITE);
    }
  }
  SectionGuard guard(&m_lock);
  m_open = false;
  m_idle.store(true, std::memory_order_release);
}

bool QXWin32TaskletGroup::WaitFor(float seconds) {
  if (IsComplete()) return true;
  LARGE_INTEGER frequency{};
  LARGE_INTEGER start{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  // The limit in counter ticks: 0.5 seconds at 10,000,000 ticks per second is 5,000,000. It is
  // tested only between tasklets, so a long one can overrun it.
  const double limit = double(seconds) * double(frequency.QuadPart);
  while (!IsComplete()) {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    if (double(now.QuadPart - start.QuadPart) >= limit) return false;
    if (!m_manager->ProcessOne(this, false)) Sleep(0);
  }
  // Unlike Wait, this leaves the group open and not idle, so a Wait is still needed before it can
  // be begun again.
  return true;
}

void QXWin32TaskletGroup::Cancel() {
  SectionGuard guard(&m_lock);
  // Queued tasklets stay in their lists; whoever takes one later skips Run but still finishes and
  // counts it, so waiting works as usual. One that is already running is not interrupted.
  m_accepting = false;
  m_cancelled.store(true, std::memory_order_release);
}

// --- manager ----------------------------------------------------------------

QXWin32TaskletManager::QXWin32TaskletManager(uint32_t workers) {
  InitializeCriticalSection(&m_lock);
  m_startSemaphore = CreateCheckedSemaphore(0, 1);
  m_workSemaphore = CreateCheckedSemaphore(0, 0x7FFFFFFF);
  m_wanted = workers < kMaxWorkers ? workers : kMaxWorkers;
  // With no workers wanted, m_running stays false and the front ends refuse work.
  if (!m_startSemaphore || !m_workSemaphore) m_wanted = 0;
  for (uint32_t index = 0; index < m_wanted; ++index) {
    HANDLE thread = CreateThread(nullptr, 0, &WorkerMain, this, CREATE_SUSPENDED, &m_workerIds[index]);
    // Stopping at the first failure keeps the handles in slots 0 to m_created - 1 without gaps, as
    // the resume loop and the joint wait in Shutdown need.
    if (!thread) break;
    m_workers[index] = thread;
    ++m_created;
  }
  m_running = m_created > 0;
  if (m_running) m_starterThread = CreateThread(nullptr, 0, &StarterMain, this, 0, nullptr);
}

QXWin32TaskletManager::~QXWin32TaskletManager() {
  if (!m_shutDown) {
    ReportAssertionFailure(kFile, __LINE__, "QXWin32TaskletManager destroyed without Shutdown");
    Shutdown();
  }
  if (m_workSemaphore) CloseHandle(m_workSemaphore);
  DeleteCriticalSection(&m_lock);
}

DWORD WINAPI QXWin32TaskletManager::StarterMain(LPVOID parameter) {
  auto* manager = static_cast<QXWin32TaskletManager*>(parameter);
  // One unit is enough for the whole life of the manager: the workers are resumed once, then this
  // thread ends.
  WaitForSingleObject(manager->m_startSemaphore, INFINITE);
  for (uint32_t index = 0; index < manager->m_created; ++index) ResumeThread(manager->m_workers[index]);
  return 0;
}

DWORD WINAPI QXWin32TaskletManager::WorkerMain(LPVOID parameter) {
  auto* manager = static_cast<QXWin32TaskletManager*>(parameter);
  QXTaskletThreadHook::CallHooks(false);
  while (!manager->IsStopping()) {
    manager->ProcessOne(nullptr, true);
    // Keeps the pool from starving the main thread.
    Sleep(1);
  }
  QXTaskletThreadHook::CallHooks(true);
  return 0;
}

void QXWin32TaskletManager::Shutdown() {
  if (m_shutDown) return;
  m_shutDown = true;
  // Set before any semaphore is released, so that a worker woken by Shutdown sees the stop instead
  // of looking for work.
  m_stopping.store(true, std::memory_order_release);
  if (!m_running) return;
  if (!IsStarted()) {
    // Workers that were never started still have to end: let the starter
    // resume them (they see the stop at once), so neither they nor the
    // starter are left waiting on objects this manager is about to close.
    if (ReleaseSemaphore(m_startSemaphore, 1, nullptr)) InterlockedIncrement(&m_startCount);
  }
  // One unit for each worker, so six blocked workers all wake up; ProcessOne then returns false
  // and their loops end.
  ReleaseSemaphore(m_workSemaphore, LONG(m_created), nullptr);
  // The starter comes first, because it reads the worker handles and must have resumed the threads
  // before their end can be awaited.
  if (m_starterThread) WaitForSingleObject(m_starterThread, INFINITE);
  WaitForMultipleObjects(m_created, m_workers, TRUE, INFINITE);
  for (uint32_t index = 0; index < m_created; ++index) {
    CloseHandle(m_workers[index]);
    m_workers[index] = nullptr;
  }
  if (m_starterThread) CloseHandle(m_starterThread);
  m_starterThread = nullptr;
}

bool QXWin32TaskletManager::IsWorkerThread(DWORD threadId) {
  for (uint32_t index = 0; index < kMaxWorkers; ++index) {
    if (m_workerIds[index] != 0 && m_workerIds[index] == threadId) return true;
  }
  return false;
}

bool QXWin32TaskletManager::CreateGroup(QXTaskletGroup** group) {
  if (!group) return false;
  *group = new QXWin32TaskletGroup(this);
  return true;
}

bool QXWin32TaskletManager::BeginGroup(QXTaskletGroup* group) {
  auto* win32Group = static_cast<QXWin32TaskletGroup*>(group);
  SectionGuard guard(&win32Group->m_lock);
  if (win32Group->m_open) return false;
  // Takes a unit left over from the previous round without blocking; otherwise the next blocking
  // Wait would return too early.
  if (win32Group->m_completion) WaitForSingleObject(win32Group->m_completion, 0);
  win32Group->m_open = true;
  win32Group->m_idle.store(false, std::memory_order_release);
  win32Group->m_accepting = true;
  win32Group->m_cancelled.store(false, std::memory_order_release);
  win32Group->m_added = 0;
  win32Group->m_done = 0;
  return true;
}

bool QXWin32TaskletManager::AddToGroup(QXTaskletGroup* group, QXTaskletData* data, bool close) {
  auto* win32Group = static_cast<QXWin32TaskletGroup*>(group);
  SectionGuard guard(&win32Group->m_lock);
  {
    // Every taker of a queue lock but a dying tasklet goes through the
    // manager's lock, so testing and taking it here cannot race.
    SectionGuard managerGuard(&m_lock);
    // Locked means still queued or running, so the add is refused rather than waited for; a
    // tasklet that adds itself from its own Run gets false.
    if (data->m_queueLock.IsLocked()) return false;
    data->m_queueLock.Lock();
  }
  if (!win32Group->m_open || !win32Group->m_accepting || data->GetGroup() != nullptr) {
    data->m_queueLock.Unlock();
    return false;
  }
  data->m_group.store(group, std::memory_order_release);
  data->SetDeferred(false);
  if (close) win32Group->m_accepting = false;
  // Counted before it is queued and under the group's lock, which CountDone needs too, so m_done
  // cannot overtake m_added.
  ++win32Group->m_added;
  Enqueue(data);
  return true;
}

bool QXWin32TaskletManager::EndGroup(QXTaskletGroup* group) {
  auto* win32Group = static_cast<QXWin32TaskletGroup*>(group);
  SectionGuard guard(&win32Group->m_lock);
  if (!win32Group->m_open) return false;
  // The group remains open, so it cannot be begun again until Wait has reset it.
  win32Group->m_accepting = false;
  return true;
}

void QXWin32TaskletManager::DeleteGroup(QXTaskletGroup* group) { delete group; }

int QXWin32TaskletManager::QueueIndex(int32_t priority) {
  if (priority < 0) return 0;
  // With 64 lists, priority 70 lands in list 63 and 5 in list 5.
  return priority >= kPriorityCount ? kPriorityCount - 1 : priority;
}

void QXWin32TaskletManager::Enqueue(QXTaskletData* data) {
  QXTaskletGroup* group = data->GetGroup();
  {
    SectionGuard guard(&m_lock);
    Queue& queue = m_queues[QueueIndex(group ? group->GetPriority() : 0)];
    data->m_next = nullptr;
    // Cleared at each queueing, so a tasklet that wants yet another run has to ask for it again.
    data->SetDeferred(false);
    if (queue.m_tail) {
      queue.m_tail->m_next = data;
    } else {
      queue.m_head = data;
    }
    queue.m_tail = data;
  }
  // Released only once the tasklet is linked, so the thread it wakes can find it.
  ReleaseSemaphore(m_workSemaphore, 1, nullptr);
}

void QXWin32TaskletManager::Retire(QXTaskletData* data) {
  // Read before the unlock: after that the tasklet may be queued again or destroyed, and must not
  // be touched.
  auto* group = static_cast<QXWin32TaskletGroup*>(data->GetGroup());
  data->Finish();
  data->m_group.store(nullptr, std::memory_order_release);
  data->m_queueLock.Unlock();
  // Comes last, because a waiter may delete the group once the count is complete.
  if (group) group->CountDone();
}

bool QXWin32TaskletManager::ProcessOne(QXWin32TaskletGroup* filter, bool blocking) {
  // One unit of queued work, or nothing.
  if (WaitForSingleObject(m_workSemaphore, blocking ? INFINITE : 0) != WAIT_OBJECT_0) return false;
  if (IsStopping()) return false;

  // The head of the first non-empty list.
  QXTaskletData* data = nullptr;
  {
    SectionGuard guard(&m_lock);
    // Starts at list 0, so a lower priority is served only while all lists before it are empty.
    for (Queue& queue : m_queues) {
      if (!queue.m_head) continue;
      data = queue.m_head;
      queue.m_head = data->m_next;
      if (!queue.m_head) queue.m_tail = nullptr;
      data->m_next = nullptr;
      break;
    }
  }
  if (!data) return false;

  // Run it unless it belongs to another group or its group is cancelled.
  auto* group = static_cast<QXWin32TaskletGroup*>(data->GetGroup());
  const bool cancelled = group && group->IsCancelled();
  bool ours = true;
  // A helper may draw another group's tasklet. It goes back to the tail of its list with a new
  // semaphore unit, and false tells the helper to yield; if that other group is cancelled, the
  // tasklet is retired here instead.
  if (filter && group != filter) {
    data->SetDeferred(true);
    ours = false;
  } else if (!cancelled) {
    if (!data->IsAskFirst() || data->ShouldRun()) {
      // Once ShouldRun has agreed, later deferred runs go ahead without asking. If it declines,
      // the flag stays set and the tasklet is finished without a run, unless it is deferred.
      data->SetAskFirst(false);
      data->Run();
    }
  }

  // Deferred: back to the tail of its list.
  if (data->IsDeferred() && !(group && group->IsCancelled())) {
    Enqueue(data);
    return ours;
  }

  // Finished.
  Retire(data);
  return ours;
}
