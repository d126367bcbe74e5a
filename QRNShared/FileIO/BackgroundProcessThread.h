#pragma once
// BackgroundProcessThread: the model loader's own thread
// ("BackgroundProcessThread", stack 0x8000 bytes). It runs the background
// step (IOTask::RunInBackground) of the tasks handed to it, lowest priority
// level first and in order within a level, and gives the tasks that ask for
// it to the I/O manager's completed queue, whose post-processing runs on the
// UI thread. The pause semaphore is held while a task runs: whoever takes it
// pauses the thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "QXCore/QXThread.h"
#include "QXMain/LockFreePriorityQueue.h"

class IOTask;

class BackgroundProcessThread : public QXThread {
 public:
  enum StopState : int32_t { kRunning = 0, kExit = 1, kEndBatch = 2 };

  BackgroundProcessThread();
  // Stops the thread and waits for it; the tasks still queued are released.
  ~BackgroundProcessThread() override;

  // Starts the thread.
  void Start();
  // Ends the thread and waits for it (any thread but this one).
  void Stop();
  // Pushes the task at its priority level and wakes the thread. Any thread.
  void Queue(IOTask* task);
  // Takes the pause semaphore (nothing when called on the thread itself); Resume gives it back.
  void Pause();
  void Resume();
  bool IsOwnThread() const { return GetCurrentThreadId() == GetThreadId(); }

  int32_t GetQueuedCount() const { return m_queue.GetCount(); }
  int32_t GetBusyCount() const { return __atomic_load_n(&m_busyCount, __ATOMIC_SEQ_CST); }
  int32_t GetStopState() const { return __atomic_load_n(&m_stopState, __ATOMIC_SEQ_CST); }
  void SetStopState(int32_t state) { __atomic_store_n(&m_stopState, state, __ATOMIC_SEQ_CST); }

 protected:
  uint32_t Run() override;

 private:
  HANDLE m_workEvent = nullptr;
  HANDLE m_pauseSemaphore = nullptr;
  int32_t m_stopState = kRunning;
  int32_t m_busyCount = 0;
  LockFreePriorityQueue m_queue;
};
