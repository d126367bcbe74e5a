/*
 * Passes a task pointer to the worker and drops it once the worker is done.
 */
#include "QRNShared/LOS/VLTLOSGenParallelTaskThread.h"

#include "QRNShared/LOS/VLTLOSGenParallelTask.h"

void VLTLOSGenParallelTaskThread::StartTask(VLTLOSGenParallelTask* task) {
  // Set before the base class wakes the worker, which reads it in RunTask.
  m_task = task;
  QXLinearTaskThread::StartTask();
}

void VLTLOSGenParallelTaskThread::WaitForTask() {
  WaitForTaskDone(INFINITE);
  m_task = nullptr;
}

bool VLTLOSGenParallelTaskThread::IsUsable() const {
  return GetHandle() != nullptr && GetStartSemaphore() != nullptr && GetDoneSemaphore() != nullptr;
}

void VLTLOSGenParallelTaskThread::RunTask() {
  if (m_task != nullptr) m_task->Run();
}
