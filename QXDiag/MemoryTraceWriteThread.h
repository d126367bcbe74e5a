#pragma once
// The memory trace's writer: a low-priority thread ("MemDumpThread", 16 KiB
// stack) meant to stream trace records to a file. The editor never starts a
// trace, so the thread waits idle on its wake-up semaphore from creation
// until the destructor wakes it to end.

#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTSingleton.h"
#include "QXCore/QXThread.h"

#include <atomic>
#include <cstdint>

class QXSystemFile;

class MemoryTraceWriteThread : public QXThread, public QXTSingletonSDM<MemoryTraceWriteThread> {
 public:
  static constexpr uint32_t kQueueSize = 256;
  static constexpr uint32_t kStackSize = 0x4000;
  static constexpr DWORD kStopStepMilliseconds = 20;

  enum TraceState : uint32_t { kIdle = 0, kWriting = 1, kStopRequested = 2 };

  // One queued trace record (an allocation or a free).
  struct TraceRecord {
    uint64_t m_address = 0;
    uint64_t m_size = 0;
    uint32_t m_context = 0;
    uint32_t m_stackTrace = 0;
    uint32_t m_kind = 0;
  };

  // Creates the semaphore and starts the thread at the lowest priority.
  MemoryTraceWriteThread();
  // Stops the thread (within one 20 ms step of the wake-up) and waits for it.
  ~MemoryTraceWriteThread() override;

  // The writer's message queue: takes a copy of record and wakes the thread,
  // which moves the queue to the trace file while a trace is written. False,
  // with nothing queued, when the queue holds kQueueSize records. Any thread.
  bool PostRecord(const TraceRecord& record);
  // Records waiting in the queue. Any thread.
  uint32_t GetQueuedRecordCount();

  uint32_t GetTraceState() const { return m_traceState.load(); }
  bool IsAlive() const { return m_alive.load(); }
  HANDLE GetSemaphore() const { return m_semaphore; }

 protected:
  uint32_t Run() override;

 private:
  HANDLE m_semaphore = nullptr;
  QXSystemFile* m_traceFile = nullptr;  // none in the editor
  QXSpinLock m_queueLock;  // guards m_queue and m_queueCount
  TraceRecord m_queue[kQueueSize];
  uint32_t m_queueCount = 0;
  std::atomic<uint32_t> m_traceState{kIdle};
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_alive{false};
};
