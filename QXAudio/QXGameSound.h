#pragma once
// One playable sound: its identity, its published parameters, its flags and
// its deferred messages, and the operations a back end implements. Built on
// the caller's thread (QXAudioManager's build operations), then owned and
// changed by the audio thread only; LoadSync may run on an I/O thread while
// the sound is marked loading, so the state flags are atomic.

#include "QXAudio/QXAudioMessage.h"
#include "QXResource/QXResourceID.h"
#include "QXSystem/QXFixedString.h"

#include "Platform/Gamebryo/NiPoint3.h"

#include <cstdint>
#include <vector>

class QXISoundCategory;
class QXISoundOutputModel;

class QXGameSound {
 public:
  // Creation flags.
  static constexpr uint32_t kCreate3D = 0x1;
  static constexpr uint32_t kCreateOutputModel = 0x2;
  static constexpr uint32_t kCreateSpeakerAttenuated = 0x4;
  static constexpr uint32_t kCreateOutputBits = 0x7;
  static constexpr uint32_t kCreateReleaseWhenStopped = 0x10;
  static constexpr uint32_t kCreateMusic = 0x20;
  static constexpr uint32_t kCreateCacheCopy = 0x40;
  static constexpr uint32_t kCreateNeverCache = 0x80;
  static constexpr uint32_t kCreateNeverEvict = 0x200;
  static constexpr uint32_t kCreateAtListener = 0x400;
  static constexpr uint32_t kCreateLoop = 0x800;
  static constexpr uint32_t kCreateEnvelopeFast = 0x1000;
  static constexpr uint32_t kCreateEnvelopeSlow = 0x2000;
  static constexpr uint32_t kCreateLoopBits = 0x3800;
  static constexpr uint32_t kCreateMoving = 0x4000;
  static constexpr uint32_t kCreateExternal = 0x8000;
  // State flags.
  static constexpr uint32_t kStateLoaded = 0x1;
  static constexpr uint32_t kStateStreamRefill = 0x2;
  static constexpr uint32_t kStateFinished = 0x10;
  static constexpr uint32_t kStatePlaying = 0x20;
  static constexpr uint32_t kStatePaused = 0x40;
  static constexpr uint32_t kStateAlive = 0x100;
  static constexpr uint32_t kStateFading = 0x200;
  static constexpr uint32_t kStatePrepared = 0x800;
  static constexpr uint32_t kStateLoading = 0x1000;
  static constexpr uint32_t kStatePlayRequested = 0x2000;
  static constexpr uint32_t kStatePositionSet = 0x8000;
  static constexpr uint32_t kStateOutOfRange = 0x20000;
  static constexpr uint32_t kStateAsyncRead = 0x40000;
  static constexpr uint32_t kStateExitingLoop = 0x80000;
  static constexpr uint32_t kState3DComputed = 0x100000;

  // Attenuations are hundredths of a dB; 10000 is silence.
  static constexpr int32_t kSilence = 10000;

  using ReleaseCallback = void (*)(uint32_t userData, bool wasAlive);
  using PlayCallback = void (*)(uint32_t userData, uint32_t durationMilliseconds);

  explicit QXGameSound(const QXResource::ID& resourceID);
  virtual ~QXGameSound();
  QXGameSound(const QXGameSound&) = delete;
  QXGameSound& operator=(const QXGameSound&) = delete;

  // The back end's operations, in the order the back ends implement them.
  virtual void ApplyOutputModel() {}
  virtual bool IsFinished() const { return HasState(kStateFinished); }
  virtual void SetFinished(bool finished);
  virtual uint32_t GetPlaybackPosition() const = 0;  // milliseconds
  // True when this sound's priority number is smaller (more urgent).
  virtual bool ComparePriority(const QXGameSound& other) const { return m_priority < other.m_priority; }
  virtual bool LoadSync() = 0;
  virtual bool LoadAsync() = 0;
  virtual bool IsAsyncReadComplete() = 0;
  virtual bool FinishAsyncLoad() = 0;
  virtual bool LoadExternal() = 0;
  // Makes the voice; the base only marks the sound prepared.
  virtual bool Prepare();
  // Takes another sound's loaded data and parameters (not its ID, creation
  // flags, position, priority or deferred messages).
  virtual void CopyFrom(const QXGameSound& other);
  virtual void Update3D() = 0;
  // Once per audio pass: the distance stop and restart.
  virtual void Update();
  virtual void SetPosition(const NiPoint3& position) = 0;
  virtual NiPoint3 GetPosition() const = 0;
  virtual void SetMinMaxDistance(float minimum, float maximum) = 0;
  virtual void SetAttenuationCurve(const uint16_t points[5]) = 0;
  virtual void ApplyFrequency() {}
  virtual void Seek(uint32_t milliseconds) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual void ApplyVolume() = 0;

  // Hundredths of a dB, -10000..0: volume, master volume and category, less
  // the static, fade and (when the sound attenuates with distance) distance
  // attenuations.
  int16_t ComputeAttenuation() const;
  // 10^(attenuation / 2000).
  float ComputeLinearVolume() const;
  // Frequency percentage with the random variance and the category's multiplier.
  float ComputeFrequencyRatio() const;
  // Clamped to 0.00001..1.0; the volume is applied.
  void SetVolume(float volume);
  // Clamped to 0.1..2.0, stored as a truncated percentage; applied at the next play.
  void SetFrequency(float frequency);
  // Stores the model and rewrites the output bits of the creation flags.
  void SetOutputModel(QXISoundOutputModel* model);
  // Whether the distance attenuation counts (by the model, or creation bits 0 and 2).
  bool AttenuatesWithDistance() const;
  // The end of a load: success leaves loading and becomes loaded and alive;
  // failure becomes loaded and finished, not alive, duration 1.
  void FinishLoad(bool success);

  // State flags (atomic: an I/O thread may end a load).
  uint32_t GetStateFlags() const { return __atomic_load_n(&m_stateFlags, __ATOMIC_SEQ_CST); }
  bool HasState(uint32_t flags) const { return (GetStateFlags() & flags) != 0; }
  void SetStateFlags(uint32_t flags) { __atomic_store_n(&m_stateFlags, flags, __ATOMIC_SEQ_CST); }
  void AddState(uint32_t flags) { __atomic_or_fetch(&m_stateFlags, flags, __ATOMIC_SEQ_CST); }
  void ClearState(uint32_t flags) { __atomic_and_fetch(&m_stateFlags, ~flags, __ATOMIC_SEQ_CST); }
  // Alive and prepared: messages can be carried out.
  bool IsReady() const { return (GetStateFlags() & (kStateAlive | kStatePrepared)) == (kStateAlive | kStatePrepared); }

  const QXResource::ID& GetResourceID() const { return m_resourceID; }
  // The first word of the resource ID: the key of loads and of the cache.
  uint32_t GetResourceKey() const { return m_resourceID.m_file; }
  const QXFixedString& GetName() const { return m_name; }
  void SetName(const QXFixedString& name) { m_name = name; }
  uint32_t GetSoundID() const { return m_soundID; }
  void SetSoundID(uint32_t soundID) { m_soundID = soundID; }
  uint32_t GetCreationFlags() const { return m_creationFlags; }
  void SetCreationFlags(uint32_t flags) { m_creationFlags = flags; }
  uint32_t GetFormID() const { return m_formID; }
  uint32_t GetAlternateFormID() const { return m_alternateFormID; }
  void SetFormIDs(uint32_t formID, uint32_t alternateFormID) {
    m_formID = formID;
    m_alternateFormID = alternateFormID;
  }
  uint32_t GetDuration() const { return m_duration; }
  void SetDuration(uint32_t milliseconds) { m_duration = milliseconds; }
  uint16_t GetStaticAttenuation() const { return m_staticAttenuation; }
  void SetStaticAttenuation(uint16_t attenuation) { m_staticAttenuation = attenuation; }
  uint16_t GetSpareAttenuation() const { return m_spareAttenuation; }
  void SetSpareAttenuation(uint16_t attenuation) { m_spareAttenuation = attenuation; }
  uint16_t GetFadeAttenuation() const { return m_fadeAttenuation; }
  void SetFadeAttenuation(uint16_t attenuation) { m_fadeAttenuation = attenuation; }
  uint16_t GetDistanceAttenuation() const { return m_distanceAttenuation; }
  void SetDistanceAttenuation(uint16_t attenuation) { m_distanceAttenuation = attenuation; }
  float GetVolume() const { return m_volume; }
  float GetMaximumDistance() const { return m_maximumDistance; }
  float GetMinimumDistance() const { return m_minimumDistance; }
  uint32_t GetSize() const { return m_size; }
  void SetSize(uint32_t bytes) { m_size = bytes; }
  float GetDistanceToListener() const { return m_distanceToListener; }
  void SetDistanceToListener(float distance) { m_distanceToListener = distance; }
  void SetReleaseCallback(ReleaseCallback callback, uint32_t userData) {
    m_releaseCallback = callback;
    m_releaseUserData = userData;
  }
  ReleaseCallback GetReleaseCallback() const { return m_releaseCallback; }
  uint32_t GetReleaseUserData() const { return m_releaseUserData; }
  void SetPlayCallback(PlayCallback callback, uint32_t userData) {
    m_playCallback = callback;
    m_playUserData = userData;
  }
  // Calls the play callback once (user data, duration) and clears it.
  void RunPlayCallback();
  uint32_t GetPriority() const { return m_priority; }
  void SetPriority(uint32_t priority) { m_priority = priority; }
  // Tick of the outstanding stream read, 0 when none (atomic: voice callbacks read it).
  uint32_t GetReadPendingSince() const { return __atomic_load_n(&m_readPendingSince, __ATOMIC_SEQ_CST); }
  void SetReadPendingSince(uint32_t tick) { __atomic_store_n(&m_readPendingSince, tick, __ATOMIC_SEQ_CST); }
  QXISoundCategory* GetCategory() const { return m_category; }
  void SetCategory(QXISoundCategory* category) { m_category = category; }
  QXISoundOutputModel* GetOutputModel() const { return m_outputModel; }
  uint8_t GetFrequencyPercentage() const { return m_frequencyPercentage; }
  uint8_t GetFrequencyVariance() const { return m_frequencyVariance; }
  void SetFrequencyVariance(uint8_t percent) { m_frequencyVariance = percent; }
  const std::vector<uint32_t>& GetBusSends() const { return m_busSends; }
  void SetBusSends(const std::vector<uint32_t>& sends) { m_busSends = sends; }
  QXAudioMessageQueue& GetDeferredMessages() { return m_deferredMessages; }
  // Keeps a position without applying it (message 20).
  void StorePosition(const NiPoint3& position) {
    m_position = position;
    AddState(kStatePositionSet);
  }

 protected:
  NiPoint3 m_position;

 private:
  std::vector<uint32_t> m_busSends;
  QXAudioMessageQueue m_deferredMessages;
  QXResource::ID m_resourceID;
  QXFixedString m_name;
  uint32_t m_soundID = 0;
  uint32_t m_creationFlags = 0;
  uint32_t m_formID = 0;
  uint32_t m_alternateFormID = 0;
  uint32_t m_stateFlags = kStateAlive;
  uint32_t m_duration = 0;
  uint16_t m_staticAttenuation = 0;
  uint16_t m_spareAttenuation = 0;
  uint16_t m_fadeAttenuation = 0;
  uint16_t m_distanceAttenuation = 0;
  float m_volume = 1.0f;
  float m_maximumDistance = 0.0f;
  float m_minimumDistance = 0.0f;
  uint32_t m_size = 0;
  float m_distanceToListener = 3.4028235e38f;
  ReleaseCallback m_releaseCallback = nullptr;
  PlayCallback m_playCallback = nullptr;
  uint32_t m_releaseUserData = 0;
  uint32_t m_playUserData = 0;
  uint32_t m_priority = 128;
  uint32_t m_readPendingSince = 0;
  QXISoundCategory* m_category = nullptr;
  QXISoundOutputModel* m_outputModel = nullptr;
  uint8_t m_frequencyPercentage = 100;
  uint8_t m_frequencyVariance = 0;

 protected:
  // The distances, for the back ends' SetMinMaxDistance.
  void StoreDistances(float minimum, float maximum) {
    m_minimumDistance = minimum;
    m_maximumDistance = maximum;
  }
};
