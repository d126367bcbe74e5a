#pragma once
// Tasks that record what happens to them, for the lock-free map, task
// manager and I/O manager tests.

#include "QXMain/IOManager.h"
#include "QXMain/IOTask.h"

#include "QXCore/AssertionCapture.h"

#include "Platform/Win32/Win32.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Shared record of a group of tasks.
struct TaskJournal {
  std::mutex m_lock;
  std::vector<int> m_runOrder;
  std::atomic<int> m_destroyed{0};

  void RecordRun(int id) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_runOrder.push_back(id);
  }
  std::vector<int> RunOrder() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_runOrder;
  }
};

class ProbeTask : public IOTask {
 public:
  ProbeTask(TaskJournal* journal, int id, uint32_t priority = 0) : IOTask(priority), m_journal(journal), m_id(id) {}
  ~ProbeTask() override { m_journal->m_destroyed.fetch_add(1); }

  void Run() override {
    m_runs.fetch_add(1);
    m_journal->RecordRun(m_id);
    if (m_started != nullptr) SetEvent(m_started);
    if (m_gate != nullptr) WaitForSingleObject(m_gate, INFINITE);
  }
  void Finish() override {
    m_finishes.fetch_add(1);
    if (m_postProcess && m_manager != nullptr) m_manager->QueueCompletedTask(this);
  }
  void OnCancel(int32_t previousState, QXTask*) override {
    m_cancels.fetch_add(1);
    m_cancelledFrom.store(previousState);
  }
  void PostProcess() override {
    m_postProcesses.fetch_add(1);
    m_postThread.store(GetCurrentThreadId());
    m_journal->RecordRun(1000 + m_id);
    if (m_postProcessSpinMs > 0) {
      const ULONGLONG start = GetTickCount64();
      while (GetTickCount64() - start < static_cast<ULONGLONG>(m_postProcessSpinMs)) {
      }
    }
  }

  // Gated tasks signal started and then wait for the gate in Run.
  void SetGate(HANDLE started, HANDLE gate) {
    m_started = started;
    m_gate = gate;
  }
  void SetPostProcess(IOManager* manager) {
    m_manager = manager;
    m_postProcess = true;
  }
  // Makes the key of a plain task-manager task (no I/O key layout).
  void SetClass(uint32_t taskClass) { m_class = taskClass; }
  void AssignSequence() override { AssignSequenceWithClass(m_class); }

  TaskJournal* m_journal;
  int m_id;
  uint32_t m_class = kDefaultClass;
  HANDLE m_started = nullptr;
  HANDLE m_gate = nullptr;
  IOManager* m_manager = nullptr;
  bool m_postProcess = false;
  int m_postProcessSpinMs = 0;
  std::atomic<int> m_runs{0};
  std::atomic<int> m_finishes{0};
  std::atomic<int> m_cancels{0};
  std::atomic<int> m_cancelledFrom{-1};
  std::atomic<int> m_postProcesses{0};
  std::atomic<DWORD> m_postThread{0};
};

// Waits (bounded, generously) until done() holds; false when it never did.
template <class Done>
bool WaitUntil(Done done, DWORD limitMs = 30000) {
  const ULONGLONG start = GetTickCount64();
  while (!done()) {
    if (GetTickCount64() - start > limitMs) return false;
    Sleep(1);
  }
  return true;
}

using ProbePtr = NiPointer<ProbeTask>;
