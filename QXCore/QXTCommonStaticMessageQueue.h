#pragma once
// QXTCommonStaticMessageQueue: the engine's message queue: a lock word and
// the push and pop steps its user supplies, run under that word. Push and
// Pop wait for the word (busy retry); TryPush and TryPop answer false at
// once when another thread holds it. A step's own false (a full store, an
// empty one) passes through. Any thread.

#include <atomic>
#include <cstdint>
#include <thread>

template <class T>
class QXTCommonStaticMessageQueue {
 public:
  QXTCommonStaticMessageQueue() = default;
  QXTCommonStaticMessageQueue(const QXTCommonStaticMessageQueue&) = delete;
  QXTCommonStaticMessageQueue& operator=(const QXTCommonStaticMessageQueue&) = delete;
  virtual ~QXTCommonStaticMessageQueue() = default;

  bool Push(const T& item) {
    Lock();
    const bool done = PushStep(item);
    Unlock();
    return done;
  }
  bool TryPush(const T& item) {
    if (!TryLock()) return false;
    const bool done = PushStep(item);
    Unlock();
    return done;
  }
  bool Pop(T& item) {
    Lock();
    const bool done = PopStep(item);
    Unlock();
    return done;
  }
  bool TryPop(T& item) {
    if (!TryLock()) return false;
    const bool done = PopStep(item);
    Unlock();
    return done;
  }

 protected:
  // Run with the lock word held.
  virtual bool PushStep(const T& item) = 0;
  virtual bool PopStep(T& item) = 0;

 private:
  bool TryLock() {
    uint32_t expected = 0;
    return m_lockWord.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
  }
  void Lock() {
    for (uint32_t spins = 0; !TryLock(); ++spins) {
      if (spins >= 64) std::this_thread::yield();
    }
  }
  void Unlock() { m_lockWord.store(0, std::memory_order_release); }

  std::atomic<uint32_t> m_lockWord{0};
};
