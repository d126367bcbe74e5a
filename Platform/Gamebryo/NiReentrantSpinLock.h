#pragma once
// NiReentrantSpinLock: the renderer's re-entrant spin lock (owner thread and
// count). Unlock by a thread that does not own it is refused and answered false.

#include <atomic>
#include <cstdint>
#include <thread>

class NiReentrantSpinLock {
 public:
  NiReentrantSpinLock() = default;
  NiReentrantSpinLock(const NiReentrantSpinLock&) = delete;
  NiReentrantSpinLock& operator=(const NiReentrantSpinLock&) = delete;

  void Lock() {
    const std::thread::id self = std::this_thread::get_id();
    if (m_owner.load(std::memory_order_acquire) == self) {
      ++m_count;
      return;
    }
    std::thread::id none;
    while (!m_owner.compare_exchange_weak(none, self, std::memory_order_acquire)) {
      none = std::thread::id();
      std::this_thread::yield();
    }
    m_count = 1;
  }
  // False (nothing changes) when the calling thread does not hold the lock.
  bool Unlock() {
    if (m_owner.load(std::memory_order_acquire) != std::this_thread::get_id() || m_count == 0) return false;
    if (--m_count == 0) m_owner.store(std::thread::id(), std::memory_order_release);
    return true;
  }
  bool IsHeldByCurrentThread() const { return m_owner.load(std::memory_order_acquire) == std::this_thread::get_id(); }
  uint32_t GetCount() const { return IsHeldByCurrentThread() ? m_count : 0; }

 private:
  std::atomic<std::thread::id> m_owner{};
  uint32_t m_count = 0;  // changed only by the owner
};
