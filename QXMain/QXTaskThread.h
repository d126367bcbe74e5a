#pragma once
// QXTaskThread: the base of worker threads that sleep on a wake-up event and
// stop between two pieces of work while a pause holds their pause semaphore.
// The task manager's workers and the model loader's thread derive from it.

#include "QXCore/QXThread.h"

#include "Platform/Win32/Win32.h"

#include <cstdint>

class QXTaskThread : public QXThread {
 public:
  // Creates the auto-reset wake event (not signalled) and the pause
  // semaphore (count 1, maximum 1); a failed creation is reported.
  QXTaskThread();
  // Closes both handles (the thread must have ended or never started).
  ~QXTaskThread() override;

  // Sets the wake event; wakes that arrive while the thread is busy leave one
  // pending wake.
  void Wake() { SetEvent(m_wakeEvent); }
  // Waits on the wake event without time limit.
  void WaitForWake() { WaitForSingleObject(m_wakeEvent, INFINITE); }

  HANDLE GetWakeEvent() const { return m_wakeEvent; }
  HANDLE GetPauseSemaphore() const { return m_pauseSemaphore; }
  bool IsStopRequested() const { return __atomic_load_n(&m_stop, __ATOMIC_SEQ_CST) != 0; }
  void RequestStop() { __atomic_store_n(&m_stop, static_cast<uint8_t>(1), __ATOMIC_SEQ_CST); }

  // The cheap wake for queueing work: leaves a pending wake and sets the
  // event only when the thread sleeps in WaitForWakeUnlessPending, so that a
  // stream of work costs no kernel-object call per item. Call it after the
  // work is visible to the thread.
  void WakeIfWaiting() {
    // A wake still pending needs no exchange (a full barrier per item): the
    // thread has not yet consumed it, so its next search sees the new work.
    if (__atomic_load_n(&m_wakeState, __ATOMIC_SEQ_CST) == kWakePending) return;
    if (__atomic_exchange_n(&m_wakeState, kWakePending, __ATOMIC_SEQ_CST) == kWakeWaiting) SetEvent(m_wakeEvent);
  }
  // Sleeps on the wake event unless a wake through WakeIfWaiting is pending,
  // and consumes the pending wake; Wake still wakes it at any time.
  void WaitForWakeUnlessPending() {
    int32_t idle = kWakeIdle;
    if (__atomic_compare_exchange_n(&m_wakeState, &idle, kWakeWaiting, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
      WaitForWake();
    }
    __atomic_exchange_n(&m_wakeState, kWakeIdle, __ATOMIC_SEQ_CST);
  }

 protected:
  uint32_t Run() override = 0;

 private:
  HANDLE m_wakeEvent;
  HANDLE m_pauseSemaphore;
  uint8_t m_stop = 0;
  // kWakeIdle, kWakePending (work arrived since the last wait) or
  // kWakeWaiting (the thread sleeps on the event).
  static constexpr int32_t kWakeIdle = 0;
  static constexpr int32_t kWakePending = 1;
  static constexpr int32_t kWakeWaiting = 2;
  int32_t m_wakeState = kWakeIdle;

 public:
  // Wakes the thread only when it sleeps in WaitForWakeUnlessPending (a busy
  // thread is left alone); true when it did.
  bool WakeIfSleeping() {
    int32_t waiting = kWakeWaiting;
    if (!__atomic_compare_exchange_n(&m_wakeState, &waiting, kWakePending, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
      return false;
    }
    SetEvent(m_wakeEvent);
    return true;
  }
};
