#include "QXDiag/MemoryTraceWriteThread.h"

#include "QXCore/IAssertionHandler.h"
#include "QXSystem/QXSystemFile.h"

#include <cstdio>

namespace {

// A record as it goes to the trace file: the fields one by one, little-endian.
void WriteRecord(QXSystemFile* file, const MemoryTraceWriteThread::TraceRecord& record) {
  uint8_t bytes[28];
  auto put = [&bytes](size_t at, uint64_t value, size_t count) {
    for (size_t i = 0; i < count; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  put(0, record.m_address, 8);
  put(8, record.m_size, 8);
  put(16, record.m_context, 4);
  put(20, record.m_stackTrace, 4);
  put(24, record.m_kind, 4);
  uint64_t written = 0;
  (void)file->Write(bytes, sizeof(bytes), &written);
}

}  // namespace

MemoryTraceWriteThread::MemoryTraceWriteThread() {
  std::fputs("MemoryTraceWrite::MemoryTraceWrite\n", stdout);
  m_semaphore = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  if (!m_semaphore) ReportAssertionFailure("MemoryTraceWriteThread", __LINE__, "Failed to create semaphore.");
  m_running = true;
  m_alive = true;
  QXThread::Create(kStackSize, "MemDumpThread");
  std::fputs("Initialized small stack\n", stdout);
  // There is no processor choice to make on this platform.
  std::fputs("Set thread processor\n", stdout);
  SetPriority(THREAD_PRIORITY_LOWEST);
  std::fputs("Set thread priority\n", stdout);
  std::fflush(stdout);
}

MemoryTraceWriteThread::~MemoryTraceWriteThread() {
  m_running = false;
  if (m_semaphore) ReleaseSemaphore(m_semaphore, 1, nullptr);
  // A thread that never started has nothing to end.
  if (!GetHandle()) m_alive = false;
  while (m_alive) Sleep(kStopStepMilliseconds);
  // The body has returned; let the thread finish before its object goes.
  if (GetHandle()) WaitForSingleObject(GetHandle(), INFINITE);
  if (m_semaphore) {
    while (WaitForSingleObject(m_semaphore, 0) == WAIT_OBJECT_0) {
    }
    CloseHandle(m_semaphore);
    m_semaphore = nullptr;
  }
}

bool MemoryTraceWriteThread::PostRecord(const TraceRecord& record) {
  QXSpinLockGuard guard(&m_queueLock);
  if (m_queueCount >= kQueueSize) return false;
  m_queue[m_queueCount++] = record;
  guard.Release();
  if (m_semaphore) ReleaseSemaphore(m_semaphore, 1, nullptr);
  return true;
}

uint32_t MemoryTraceWriteThread::GetQueuedRecordCount() {
  QXSpinLockGuard guard(&m_queueLock);
  return m_queueCount;
}

uint32_t MemoryTraceWriteThread::Run() {
  while (m_running) {
    WaitForSingleObject(m_semaphore, INFINITE);
    QXSpinLockGuard guard(&m_queueLock);
    if (m_traceState == kWriting) {
      // Move the queued records to the trace file until the state changes.
      uint32_t moved = 0;
      for (; moved < m_queueCount && m_traceState == kWriting && m_traceFile; ++moved)
        WriteRecord(m_traceFile, m_queue[moved]);
      m_queueCount = 0;
      m_traceState = kIdle;
    }
  }
  m_alive = false;
  return 0;
}
