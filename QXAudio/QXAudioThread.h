#pragma once
// The audio thread ("LibAudioUpdate"): waits to be started, then runs the
// manager's passes (messages, update) until its stop flag is set. Message
// 39 parks it on the start/resume semaphore until QXAudioManager::ResumeThread.

#include "QXCore/QXThread.h"

#include <atomic>
#include <cstdint>

class QXAudioManager;

class QXAudioThread : public QXThread {
 public:
  explicit QXAudioThread(QXAudioManager* manager);
  // Closes both semaphores (the thread must have ended).
  ~QXAudioThread() override;

  HANDLE GetStartSemaphore() const { return m_startSemaphore; }
  HANDLE GetDoneSemaphore() const { return m_doneSemaphore; }
  void SetStop() { m_stop.store(1); }
  bool IsSuspended() const { return m_suspended.load() != 0; }
  void SetSuspended(bool suspended) { m_suspended.store(suspended ? 1 : 0); }
  bool IsStarted() const { return m_started.load(); }
  void SetStarted() { m_started.store(true); }

 protected:
  uint32_t Run() override;

 private:
  QXAudioManager* m_manager;
  HANDLE m_startSemaphore;
  HANDLE m_doneSemaphore;
  std::atomic<uint8_t> m_stop{0};
  std::atomic<uint8_t> m_suspended{1};
  uint32_t m_sleepMilliseconds = 1;
  std::atomic<bool> m_started{false};
};
