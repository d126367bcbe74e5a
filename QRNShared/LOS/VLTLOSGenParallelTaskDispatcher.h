#pragma once
// VLTLOSGenParallelTaskDispatcher: the line-of-sight generator's pool of four
// worker threads, running one task at a time on all of them while the
// calling thread waits. Task bodies claim work items from their owner's
// running counter (ClaimWorkItem) until none are left.
//
// Owners (VLTLOSGenParallelTaskOwner) keep the counter -1 while no task runs;
// RunOwnedTask sets it to 0 around the run. Only workers whose thread and
// semaphores were made take tasks; with none the calling thread runs the
// task itself, so a run always ends. One calling thread at a time.

#include <atomic>
#include <cstdint>

#include "QRNShared/LOS/VLTLOSGenParallelTask.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXTArray.h"

class VLTLOSGenParallelTaskThread;

class VLTLOSGenParallelTaskDispatcher {
 public:
  static constexpr uint32_t kThreadCount = 4;
  static constexpr uint32_t kStackSize = 0x8000;

  // Creates and starts the four workers, "VLTLOSGenParallelTaskThread 0" to 3.
  VLTLOSGenParallelTaskDispatcher();
  // Stops every worker, waits for its thread and deletes it.
  ~VLTLOSGenParallelTaskDispatcher();
  VLTLOSGenParallelTaskDispatcher(const VLTLOSGenParallelTaskDispatcher&) = delete;
  VLTLOSGenParallelTaskDispatcher& operator=(const VLTLOSGenParallelTaskDispatcher&) = delete;

  // Runs object->body() on every usable worker and returns when all are done.
  template <class T>
  void RunParallelTask(T* object, void (T::*body)()) {
    VLTLOSGenParallelTaskDelegate<T> task(object, body);
    Run(task);
  }

  uint32_t GetThreadCount() const { return m_threads.GetSize(); }
  uint32_t GetUsableThreadCount() const;

 private:
  void Run(VLTLOSGenParallelTask& task);

  QXTArray<VLTLOSGenParallelTaskThread*> m_threads;
};

// The head every object that runs parallel tasks begins with.
struct VLTLOSGenParallelTaskOwner {
  std::atomic<int32_t> m_running{-1};  // -1 while no task runs, else the work counter
  VLTLOSGenParallelTaskDispatcher* m_dispatcher = nullptr;
};

// The next work item of the owner's running task (each exactly once, in
// increasing order); at or above the item count the caller stops.
inline int32_t ClaimWorkItem(VLTLOSGenParallelTaskOwner& owner) {
  return owner.m_running.fetch_add(1, std::memory_order_relaxed);
}

// Runs body on the owner's dispatcher with the running counter set to 0,
// then back to -1. A run already marked reports it and goes on.
template <class T>
void RunOwnedTask(T* owner, void (T::*body)()) {
  VLTLOSGenParallelTaskOwner& head = *owner;
  QX_ASSERT(head.m_running.load() == -1,
            "VLTLOSGenParallelTaskDispatcher::RunParallelTask is already running a parallel task");
  head.m_running.store(0);
  if (head.m_dispatcher != nullptr) {
    head.m_dispatcher->RunParallelTask(owner, body);
  } else {
    (owner->*body)();
  }
  head.m_running.store(-1);
}
