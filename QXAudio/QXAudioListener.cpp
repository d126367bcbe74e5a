/*
 * Keeps the listener's position, axes and velocity under one lock, so a reader gets a whole
 * vector, not half of an update.
 */
#include "QXAudio/QXAudioListener.h"

#include "QXAudio/QXAudioClock.h"

#include <cmath>

void QXAudioListener::SetPosition(const NiPoint3& position) {
  QXSpinLockGuard guard(&m_lock);
  const uint32_t now = QXAudioClock::Now();
  const uint32_t elapsed = now - m_lastPositionTick;
  // Tick 0 stands for no earlier position, and a zero elapsed time would divide by zero. The
  // unsigned difference stays right when the clock wraps. Moving 5 units in 20 ms gives 250 units
  // a second.
  if (m_lastPositionTick != 0 && elapsed > 0) {
    const NiPoint3 moved = position - m_position;
    m_speed = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z) * 1000.0f / elapsed;
  }
  m_position = position;
  m_lastPositionTick = now;
}

void QXAudioListener::SetOrientation(const NiPoint3& front, const NiPoint3& up) {
  QXSpinLockGuard guard(&m_lock);
  m_front = front;
  m_up = up;
}

void QXAudioListener::SetBaseVelocity(const NiPoint3& velocity) {
  QXSpinLockGuard guard(&m_lock);
  m_velocity = velocity;
}

NiPoint3 QXAudioListener::GetPosition() const {
  QXSpinLockGuard guard(&m_lock);
  return m_position;
}

NiPoint3 QXAudioListener::GetFront() const {
  QXSpinLockGuard guard(&m_lock);
  return m_front;
}

NiPoint3 QXAudioListener::GetUp() const {
  QXSpinLockGuard guard(&m_lock);
  return m_up;
}

NiPoint3 QXAudioListener::GetVelocity() const {
  QXSpinLockGuard guard(&m_lock);
  return m_velocity;
}
