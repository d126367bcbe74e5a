#pragma once
// QXLinearTaskThread: base of worker threads that run one task at a time on
// request (the line-of-sight builder and the renderer derive from it). The
// owner starts a task by releasing the start semaphore (StartTask) and waits
// for the done semaphore (WaitForTaskDone); to end the thread it sets the
// stop flag and releases the start semaphore (RequestStop), then waits for
// the thread handle. Both semaphores have count 0 and maximum 1.
//
// The owner waits for the thread to end before destroying the object.

#include "QXCore/QXThread.h"

#include <atomic>
#include <cstdint>

class QXLinearTaskThread : public QXThread {
 public:
  QXLinearTaskThread();
  // Closes both semaphores, then the thread base's destructor runs.
  ~QXLinearTaskThread() override;

  // Owner side: hands one task to the thread. False when a start is already
  // pending (the semaphore is at its maximum).
  bool StartTask();
  // Owner side: waits for the done semaphore (a finished task, or the end of
  // the body); WAIT_OBJECT_0 or WAIT_TIMEOUT.
  DWORD WaitForTaskDone(DWORD milliseconds);
  // Owner side: sets the stop flag and wakes the thread so that it leaves its loop.
  void RequestStop();
  bool IsStopRequested() const { return m_stop.load(std::memory_order_acquire); }

  HANDLE GetStartSemaphore() const { return m_startSemaphore; }
  HANDLE GetDoneSemaphore() const { return m_doneSemaphore; }

 protected:
  // OnStart, then until stopped: wait for a start, DoTask, OnTaskDone;
  // finally OnStop. Returns 0.
  uint32_t Run() override;
  // Runs first on the thread; does nothing here.
  virtual void OnStart();
  // Runs last on the thread; releases the done semaphore once.
  virtual void OnStop();
  // Runs after each task; releases the done semaphore once.
  virtual void OnTaskDone();
  // The derived class's task.
  virtual void DoTask() = 0;

 private:
  HANDLE m_startSemaphore;
  HANDLE m_doneSemaphore;
  std::atomic<bool> m_stop{false};
};
