/*
 * Owns the worker threads and runs one task on all of them at once. Run starts each usable worker
 * before it waits for any, so they work side by side, and falls back to the calling thread when
 * none is usable.
 */
#include "QRNShared/LOS/VLTLOSGenParallelTaskDispatcher.h"

#include <cstdio>

#include "QRNShared/LOS/VLTLOSGenParallelTaskThread.h"

VLTLOSGenParallelTaskDispatcher::VLTLOSGenParallelTaskDispatcher() {
  m_threads.SetAllocSize(kThreadCount);
  for (uint32_t i = 0; i < kThreadCount; ++i) {
    auto* thread = new VLTLOSGenParallelTaskThread();
    char name[64];
    std::snprintf(name, sizeof(name), "VLTLOSGenParallelTaskThread %i", int(i));
    thread->Create(kStackSize, name);
    m_threads.Add(thread);
  }
}

VLTLOSGenParallelTaskDispatcher::~VLTLOSGenParallelTaskDispatcher() {
  for (uint32_t i = 0; i < m_threads.GetSize(); ++i) {
    VLTLOSGenParallelTaskThread* thread = m_threads[i];
    if (thread->GetHandle() != nullptr) {
      thread->RequestStop();
      // The thread must have ended before its object is deleted, as it still uses it.
      WaitForSingleObject(thread->GetHandle(), INFINITE);
    }
    delete thread;
  }
  m_threads.Clear(true);
}

uint32_t VLTLOSGenParallelTaskDispatcher::GetUsableThreadCount() const {
  uint32_t count = 0;
  for (uint32_t i = 0; i < m_threads.GetSize(); ++i) count += m_threads[i]->IsUsable() ? 1 : 0;
  return count;
}

void VLTLOSGenParallelTaskDispatcher::Run(VLTLOSGenParallelTask& task) {
  uint32_t started = 0;
  for (uint32_t i = 0; i < m_threads.GetSize(); ++i) {
    if (!m_threads[i]->IsUsable()) continue;
    m_threads[i]->StartTask(&task);
    ++started;
  }
  if (started == 0) {
    task.Run();
    return;
  }
  // The task lives on RunParallelTask's stack, so every started worker must finish before this
  // returns.
  for (uint32_t i = 0; i < m_threads.GetSize(); ++i) {
    if (m_threads[i]->IsUsable()) m_threads[i]->WaitForTask();
  }
}
