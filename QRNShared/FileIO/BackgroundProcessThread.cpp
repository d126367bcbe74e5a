/*
 * Run sleeps on an auto-reset event and then empties the queue in one batch, so several Queue
 * calls that fall together into one signal still get their tasks run. The pause semaphore has a
 * single permit, which Run holds for one task at a time, so Pause gets in between tasks. A stop
 * goes through m_stopState, read before each task: the task in progress is completed first.
 */
#include "QRNShared/FileIO/BackgroundProcessThread.h"

#include "QXCore/IAssertionHandler.h"
#include "QXMain/IOManager.h"
#include "QXMain/IOTask.h"

namespace {

constexpr uint32_t kStackSize = 0x8000;

}  // namespace

BackgroundProcessThread::BackgroundProcessThread()
    : m_workEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      m_pauseSemaphore(CreateSemaphoreA(nullptr, 1, 1, nullptr)),
      m_queue(IOTask::kPriorityCount, 10, 8) {}

BackgroundProcessThread::~BackgroundProcessThread() {
  Stop();
  m_queue.Clear();
  CloseHandle(m_workEvent);
  CloseHandle(m_pauseSemaphore);
}

void BackgroundProcessThread::Start() {
  // Set before the thread exists, because Run tests it first and would return at once on a kExit
  // left by an earlier Stop.
  SetStopState(kRunning);
  Create(kStackSize, "BackgroundProcessThread");
}

void BackgroundProcessThread::Stop() {
  if (GetHandle() == nullptr) {
    return;
  }
  // The state must change before the event is set, or the woken thread could miss it and sleep
  // again.
  SetStopState(kExit);
  SetEvent(m_workEvent);
  WaitForSingleObject(GetHandle(), INFINITE);
  Close();
}

void BackgroundProcessThread::Queue(IOTask* task) {
  if (task == nullptr) {
    return;
  }
  uint32_t level = task->GetPriority();
  if (level >= IOTask::kPriorityCount) {
    level = IOTask::kPriorityCount - 1;
  }
  m_queue.Push(level, task);
  SetEvent(m_workEvent);
}

void BackgroundProcessThread::Pause() {
  // On its own thread a running task already holds the only permit, so waiting here would never
  // end.
  if (IsOwnThread()) {
    return;
  }
  SetEvent(m_workEvent);
  WaitForSingleObject(m_pauseSemaphore, INFINITE);
}

void BackgroundProcessThread::Resume() {
  SetEvent(m_workEvent);
  ReleaseSemaphore(m_pauseSemaphore, 1, nullptr);
}

uint32_t BackgroundProcessThread::Run() {
  while (GetStopState() != kExit) {
    WaitForSingleObject(m_workEvent, INFINITE);
    __atomic_add_fetch(&m_busyCount, 1, __ATOMIC_SEQ_CST);
    QXTaskPtr task;
    const bool popped = m_queue.Pop(task);
    if (popped) {
      while (task != nullptr && GetStopState() == kRunning) {
        WaitForSingleObject(m_pauseSemaphore, INFINITE);
        const int32_t state = task->GetState();
        // The exchange claims the task only if its state is still the one just read; a cancel in
        // between makes it fail and the task is skipped.
        if (state != QXTask::kStateCancelled && task->CompareExchangeState(state, QXTask::kStateRunning)) {
          auto* ioTask = static_cast<IOTask*>(static_cast<QXTask*>(task));
          if (ioTask->RunInBackground()) {
            if (IOManager* manager = IOManager::GetSingleton()) {
              manager->QueueCompletedTask(task);
            }
          }
          // Takes effect only if the state is still running, so a state set during the run is
          // kept.
          task->CompareExchangeState(QXTask::kStateRunning, QXTask::kStateFinished);
        }
        task = nullptr;
        m_queue.Pop(task);
        ReleaseSemaphore(m_pauseSemaphore, 1, nullptr);
      }
    } else {
      // A pause point.
      WaitForSingleObject(m_pauseSemaphore, INFINITE);
      ReleaseSemaphore(m_pauseSemaphore, 1, nullptr);
    }
    // A task still held (the stop state ended the batch) is released here.
    task = nullptr;
    __atomic_sub_fetch(&m_busyCount, 1, __ATOMIC_SEQ_CST);
    // kEndBatch ends just the current batch; kExit is left standing for the loop test.
    if (GetStopState() == kEndBatch) {
      SetStopState(kRunning);
    }
  }
  return 0;
}
