#pragma once
// The back end that makes no sound: its sounds load, prepare, play, finish
// and go at once and silently, so that callers and their handles behave as
// with real audio. Its listener only stores what it is given. Registered
// under the platform ID "NULL" by RegisterQXAudioStatics.

#include "QXAudio/QXAudioImplementation.h"
#include "QXAudio/QXAudioListener.h"
#include "QXAudio/QXGameSound.h"

class QXNullImplListener : public QXAudioListener {};

class QXNullImplGameSound : public QXGameSound {
 public:
  explicit QXNullImplGameSound(const QXResource::ID& resourceID) : QXGameSound(resourceID) {}

  uint32_t GetPlaybackPosition() const override { return 0; }
  // Each load succeeds at once.
  bool LoadSync() override;
  bool LoadAsync() override;
  bool IsAsyncReadComplete() override { return true; }
  bool FinishAsyncLoad() override { return true; }
  bool LoadExternal() override;
  void Update3D() override {}
  // The distance stop and restart; then a sound without a loop mode stops.
  void Update() override;
  void SetPosition(const NiPoint3& position) override { m_position = position; }
  NiPoint3 GetPosition() const override { return m_position; }
  void SetMinMaxDistance(float minimum, float maximum) override { StoreDistances(minimum, maximum); }
  void SetAttenuationCurve(const uint16_t* /*points*/) override {}
  void Seek(uint32_t /*milliseconds*/) override {}
  void Play() override;
  void Pause() override;
  void Stop() override;
  void ApplyVolume() override {}
};

class QXNullImplAudio : public QXAudioImplementation {
 public:
  static const char* const kPlatformID;  // "NULL"

  // Makes the listener; true.
  bool Initialize(const QXAudioInitSettings& settings) override;
  void Shutdown() override {}
  QXGameSound* CreateGameSound(const QXResource::ID& resourceID) override;
  void ReleaseGameSound(QXGameSound* sound) override { delete sound; }
  QXFixedString GetPlatformID() const override;
};
