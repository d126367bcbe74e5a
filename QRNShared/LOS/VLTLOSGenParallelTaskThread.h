#pragma once
// VLTLOSGenParallelTaskThread: one worker of the line-of-sight pool. The
// dispatcher hands it a task (StartTask) and waits for it (WaitForTask);
// between tasks it waits on its start semaphore.

#include "QXCore/QXLinearTaskThread.h"

class VLTLOSGenParallelTask;

class VLTLOSGenParallelTaskThread : public QXLinearTaskThread {
 public:
  VLTLOSGenParallelTaskThread() = default;

  // Stores the task and releases the start semaphore once (dispatcher's thread).
  void StartTask(VLTLOSGenParallelTask* task);
  // Waits for the done semaphore without time-out, then clears the task.
  void WaitForTask();
  // Whether the thread and both semaphores exist, so a task handed over is run.
  bool IsUsable() const;

 protected:
  void DoTask() override { RunTask(); }

 private:
  // Runs the current task on this thread.
  void RunTask();

  VLTLOSGenParallelTask* m_task = nullptr;
};
