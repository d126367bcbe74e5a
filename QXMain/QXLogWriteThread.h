#pragma once
// The log writer thread: a low-priority thread that writes the pending bytes
// of every registered buffered log (QXLog) to disk once a millisecond. One
// instance, created by the first buffered log and destroyed at process exit.
// Lock order: the thread's lock, then a log's lock.

#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXThread.h"

#include <atomic>

class QXLog;

class QXLogWriteThread : public QXThread {
 public:
  static constexpr uint32_t kStackSize = 0x4000;

  // Creates and starts the thread ("QXLogWriteThread", lowest priority).
  QXLogWriteThread();
  // Stops the loop, waits until it has ended, then drops the thread.
  ~QXLogWriteThread() override;

  // The one instance, created on first use; null once it was destroyed at exit.
  static QXLogWriteThread* GetOrCreate();
  // The instance when it exists, else null.
  static QXLogWriteThread* Get();

  // Both wait for the end of a running pass. A log is registered once.
  void Register(QXLog* log);
  void Unregister(QXLog* log);
  bool IsRegistered(QXLog* log);

 protected:
  uint32_t Run() override;

 private:
  std::atomic<bool> m_running{true};
  std::atomic<bool> m_alive{true};
  QXSpinLock m_lock;
  QXTArray<QXLog*> m_logs;
};
