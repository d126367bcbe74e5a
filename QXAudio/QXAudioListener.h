#pragma once
// The listener of an audio implementation: where the sounds are heard from.
// The audio thread sets it (messages 40-42) and runs its per-pass update;
// any thread may read the position (QXAudioManager::GetListenerPosition), so
// the fields are read and written under the listener's own lock.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXSpinLock.h"

#include <cstdint>

class QXAudioListener {
 public:
  QXAudioListener() = default;
  virtual ~QXAudioListener() = default;
  QXAudioListener(const QXAudioListener&) = delete;
  QXAudioListener& operator=(const QXAudioListener&) = delete;

  // Zeroes the back end's own record of the position (the base has none).
  virtual void ClearRecordPosition() {}
  virtual void SetPosition(const NiPoint3& position);
  // Once per audio pass; nothing here.
  virtual void Update() {}
  virtual void SetOrientation(const NiPoint3& front, const NiPoint3& up);
  // Stores a velocity in the base fields only.
  virtual void SetBaseVelocity(const NiPoint3& velocity);

  NiPoint3 GetPosition() const;
  NiPoint3 GetFront() const;
  NiPoint3 GetUp() const;
  NiPoint3 GetVelocity() const;

 private:
  mutable QXSpinLock m_lock;
  NiPoint3 m_position;
  NiPoint3 m_front;
  NiPoint3 m_up;
  NiPoint3 m_velocity;
  uint32_t m_lastPositionTick = 0;
  float m_speed = 0.0f;  // computed, not used
};
