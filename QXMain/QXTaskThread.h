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

 protected:
  uint32_t Run() override = 0;

 private:
  HANDLE m_wakeEvent;
  HANDLE m_pauseSemaphore;
  uint8_t m_stop = 0;
};
