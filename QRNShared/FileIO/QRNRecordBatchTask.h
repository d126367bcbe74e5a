#pragma once
// What the record compressor of a save and the record inflater of a load
// share: their task manager (one bucket, batches in the order they were
// queued), a batch task whose done word the UI thread waits on, a pool of
// zlib streams for the workers, and the automatic thread count.

#include "QXCore/QXSpinLock.h"
#include "QXMain/QXTask.h"
#include "QXMain/QXTaskManager.h"

#include <atomic>
#include <cstdint>
#include <deque>

// The base wakes the first worker for a new batch; one more sleeping worker
// is woken for it, and when none sleeps every busy one looks again once it is
// done (waking them all would send all but one back to sleep).
class QRNRecordBatchManager : public QXTaskManager {
 public:
  explicit QRNRecordBatchManager(uint32_t workers) : QXTaskManager(2, workers, 1) {}
  ~QRNRecordBatchManager() override { StopWorkers(); }

  bool AddTask(QXTask* task) override {
    if (!QXTaskManager::AddTask(task)) return false;
    for (uint32_t i = 1; i < GetWorkerCount(); ++i) {
      if (GetWorker(i)->WakeIfSleeping()) return true;
    }
    for (uint32_t i = 1; i < GetWorkerCount(); ++i) GetWorker(i)->WakeIfWaiting();
    return true;
  }
  // Code that waits for queued work says so to the manager's event source first.
  void AnnounceQueueWait(QXTask* task) { SendManagerEvent(QXTaskManagerEvent::kQueueWait, task); }
};

// A batch of records; done (run or cancelled) is seen by the UI thread.
class QRNRecordBatchTask : public QXTask {
 public:
  void Finish() override { MarkDone(); }
  void OnCancel(int32_t, QXTask*) override { MarkDone(); }

  void MarkDone() {
    m_done.store(1, std::memory_order_release);
    m_done.notify_all();
  }
  bool IsDone() const { return m_done.load(std::memory_order_acquire) != 0; }
  void WaitUntilDone() {
    while (m_done.load(std::memory_order_acquire) == 0) m_done.wait(0, std::memory_order_acquire);
  }

 private:
  std::atomic<uint32_t> m_done{0};
};

// The zlib streams not in use by a worker; any thread may take and return one.
template <class Stream>
class QRNRecordStreamPool {
 public:
  QRNRecordStreamPool() = default;
  ~QRNRecordStreamPool() {
    for (Stream* stream : m_free) delete stream;
  }
  QRNRecordStreamPool(const QRNRecordStreamPool&) = delete;
  QRNRecordStreamPool& operator=(const QRNRecordStreamPool&) = delete;

  // A free stream, or a new one when none is free; owned by the caller until returned.
  Stream* Take() {
    {
      QXSpinLockGuard guard(&m_lock);
      if (!m_free.empty()) {
        Stream* stream = m_free.back();
        m_free.pop_back();
        return stream;
      }
    }
    return new Stream();
  }
  void Return(Stream* stream) {
    QXSpinLockGuard guard(&m_lock);
    m_free.push_back(stream);
  }

 private:
  QXSpinLock m_lock;
  std::deque<Stream*> m_free;
};

// One fewer than the processors this process may run on, at most 8 (1 on a
// single processor).
uint32_t GetAutomaticRecordThreadCount();
