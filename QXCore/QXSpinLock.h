#pragma once
// Re-entrant spin lock: the owning thread's id and a hold count, both 0 when
// free. Needs no initialisation beyond zeroed memory, so it may live in static
// storage used before the static initialisers run. Taken and released on the
// same thread. Waiters yield (Sleep(0)) for their first 10,000 failed
// attempts and then sleep one millisecond per attempt; there is no fairness.

#include "Platform/Win32/Win32.h"

#include <atomic>
#include <cstdint>

// The calling thread's Windows thread id, cached per thread (the lock paths
// ask for it on every call).
extern constinit thread_local DWORD g_qxCurrentThreadId;
inline int32_t QXCurrentThreadId() {
  if (g_qxCurrentThreadId == 0) g_qxCurrentThreadId = GetCurrentThreadId();
  return static_cast<int32_t>(g_qxCurrentThreadId);
}

class QXSpinLock {
 public:
  constexpr QXSpinLock() = default;
  QXSpinLock(const QXSpinLock&) = delete;
  QXSpinLock& operator=(const QXSpinLock&) = delete;

  // Returns when the calling thread holds the lock; the argument has no
  // effect (callers pass null).
  void Lock(const char* /*unused*/ = nullptr) {
    const int32_t self = QXCurrentThreadId();
    if (std::atomic_ref<int32_t>(m_owner).load(std::memory_order_relaxed) == self) {
      ++m_count;
      return;
    }
    if (InterlockedCompareExchange(reinterpret_cast<volatile LONG*>(&m_owner), self, 0) != 0) LockContended(self);
    m_count = 1;
  }
  // Releases one hold; the lock is free after the last one. A release by a
  // thread that does not hold it is reported ("QXCore\QXSpinLock").
  void Unlock() {
    const int32_t self = QXCurrentThreadId();
    if (m_count == 0 || std::atomic_ref<int32_t>(m_owner).load(std::memory_order_relaxed) != self) {
      ReportBadUnlock();
      return;
    }
    if (--m_count == 0) InterlockedCompareExchange(reinterpret_cast<volatile LONG*>(&m_owner), 0, self);
  }

  // Thread id of the holder, 0 when free.
  uint32_t GetOwner() const;
  // Holds of the owner (only meaningful on the owning thread).
  uint32_t GetCount() const { return m_count; }

 private:
  void LockContended(int32_t self);
  static void ReportBadUnlock();

  int32_t m_owner = 0;  // changed only with interlocked compare-exchange
  uint32_t m_count = 0;  // touched only by the owner
};

// Releases one hold of its lock when it goes out of scope (or on Release).
class QXSpinLockGuard {
 public:
  explicit QXSpinLockGuard(QXSpinLock* lock) : m_lock(lock) {
    if (m_lock) m_lock->Lock();
  }
  ~QXSpinLockGuard() { Release(); }
  QXSpinLockGuard(const QXSpinLockGuard&) = delete;
  QXSpinLockGuard& operator=(const QXSpinLockGuard&) = delete;
  void Release() {
    if (m_lock) m_lock->Unlock();
    m_lock = nullptr;
  }

 private:
  QXSpinLock* m_lock;
};

// The shared wait step of the spin locks: Sleep(0) for the first 10,000 failed
// attempts of one call, Sleep(1) after that. attempt counts from 0.
void QXSpinLockWait(uint32_t attempt);
