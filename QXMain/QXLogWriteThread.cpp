#include "QXMain/QXLogWriteThread.h"

#include "QXMain/QXLog.h"

#include <atomic>
#include <cstdint>

namespace {

std::atomic<QXLogWriteThread*> s_instance{nullptr};
std::atomic<bool> s_shutDown{false};

// Owns the one instance from its first use to process exit. Logs created
// before the holder are destroyed after it and then find no thread.
struct InstanceHolder {
  InstanceHolder() { s_instance.store(new QXLogWriteThread()); }
  ~InstanceHolder() {
    s_shutDown.store(true);
    delete s_instance.exchange(nullptr);
  }
};

}  // namespace

QXLogWriteThread::QXLogWriteThread() {
  Create(kStackSize, "QXLogWriteThread");
  if (!GetHandle()) {
    m_alive.store(false);
    return;
  }
  SetPriority(THREAD_PRIORITY_LOWEST);
}

QXLogWriteThread::~QXLogWriteThread() {
  m_running.store(false);
  while (m_alive.load()) Sleep(20);
  // The thread still announces its end after the loop; let it finish first.
  if (GetHandle()) WaitForSingleObject(GetHandle(), INFINITE);
  QXSpinLockGuard guard(&m_lock);
  m_logs.Clear(true);
}

QXLogWriteThread* QXLogWriteThread::GetOrCreate() {
  if (s_shutDown.load()) return nullptr;
  static InstanceHolder holder;
  return s_instance.load();
}

QXLogWriteThread* QXLogWriteThread::Get() { return s_instance.load(); }

void QXLogWriteThread::Register(QXLog* log) {
  QXSpinLockGuard guard(&m_lock);
  if (!m_logs.Contains(log)) m_logs.Add(log);
}

void QXLogWriteThread::Unregister(QXLog* log) {
  QXSpinLockGuard guard(&m_lock);
  const uint32_t index = m_logs.IndexOf(log);
  if (index != QXTArrayBase::kInvalidIndex) m_logs.RemoveRange(index, 1);
}

bool QXLogWriteThread::IsRegistered(QXLog* log) {
  QXSpinLockGuard guard(&m_lock);
  return m_logs.Contains(log);
}

uint32_t QXLogWriteThread::Run() {
  while (m_running.load()) {
    {
      QXSpinLockGuard guard(&m_lock);
      for (QXLog* log : m_logs) {
        QXSpinLockGuard logGuard(&log->m_lock);
        log->WritePending(UINT32_MAX);
      }
    }
    Sleep(1);
  }
  m_alive.store(false);
  return 0;
}
