#pragma once
// The one object through which the editor plays sound. It owns the current
// audio implementation (the back end), the audio thread, two message queues
// that every other thread posts to, and the tables of live sounds. All audio
// work happens on the audio thread; other threads build sounds, post
// messages and read each sound's published state (QXSoundInfo) under the
// sound state lock. The code is split by concern: QXAudioManager.cpp (life
// cycle and the API others call), QXAudioManagerThread.cpp (thread, queues,
// pools), QXAudioManagerMessages.cpp (the message types) and
// QXAudioManagerSounds.cpp (registration, loading, cache and update).

#include "QXAudio/QXAudioInitSettings.h"
#include "QXAudio/QXAudioMessage.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTHashMap.h"

#include "Platform/Gamebryo/NiPoint3.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace QXResource {
struct ID;
}
class NiAVObject;
class QXAudioDebugData;
class QXAudioImplementation;
class QXAudioThread;
class QXGameSound;
class QXIReverbType;
class QXISoundCategory;
class QXISoundDescriptor;
class QXSoundHandle;
struct QXSoundPlayData;

// The published state of one sound, read by the handle queries. Written by
// the audio thread under the read side of the sound state lock, so each
// field is atomic.
struct QXSoundInfo {
  std::atomic<uint32_t> m_soundID{0};
  std::atomic<float> m_frequency{1.0f};  // frequency percentage / 100
  std::atomic<float> m_volume{1.0f};
  std::atomic<uint32_t> m_flags{0};     // creation flags
  std::atomic<uint32_t> m_duration{0};  // milliseconds
  std::atomic<uint8_t> m_playing{0};
  std::atomic<uint32_t> m_playbackPosition{0};  // milliseconds
};

// A load that other sounds of the same file wait for.
struct QXPendingSoundLoad {
  uint32_t m_resourceKey = 0;
  uint32_t m_formID = 0;
  QXTArray<QXGameSound*> m_waitingSounds;
};

class QXAudioManager {
 public:
  // Flags.
  static constexpr uint32_t kFlagInitialized = 0x1;
  static constexpr uint32_t kFlagBackEndInitialized = 0x2;
  static constexpr uint32_t kFlagBackEndFailed = 0x4;
  static constexpr uint32_t kFlagCacheEnabled = 0x8;
  static constexpr uint32_t kFlagDisabled = 0x20;
  static constexpr uint32_t kNoSound = 0xFFFFFFFF;
  static constexpr uint32_t kMessageNodeCount = 256;
  static constexpr uint32_t kSoundInfoCount = 256;
  static constexpr uint32_t kStreamingPriorityThreshold = 64;
  // The fade target of a mute and of a fade-out: -40 dB.
  static constexpr uint16_t kMuteAttenuation = 4000;
  static constexpr NiPoint3 kZeroPoint{0.0f, 0.0f, 0.0f};

  // Message types (0 is a neutralised message).
  enum MessageType : uint32_t {
    kInitializeBackEnd = 1,
    kShutdownBackEnd = 2,
    kPlay = 4,
    kPause = 5,
    kResume = 6,
    kStop = 7,
    kPlayAtTime = 8,
    kMute = 10,
    kUnmute = 11,
    kFadeToCategory = 12,
    kSetVolume = 13,
    kSetFrequency = 14,
    kSetFrequencyVariance = 15,
    kReapplyVolumes = 16,
    kFade = 18,
    kSetPosition = 19,
    kStorePosition = 20,
    kSetStaticAttenuation = 21,
    kSetSpareAttenuation = 22,
    kSetDistances = 23,
    kSetAttenuationCurve = 24,
    kRegisterSound = 25,
    kRelease = 26,
    kStopAndReleaseAll = 27,
    kDestroySound = 28,
    kFollowObject = 29,
    kStopFollowing = 30,
    kStopSoundsOnObject = 31,
    kChangeFollowedObject = 32,
    kCacheAndRelease = 38,
    kSuspendThread = 39,
    kListenerPosition = 40,
    kListenerFront = 41,
    kListenerUp = 42,
    kSetReleaseCallback = 43,
    kSetPlayCallback = 44,
    kSeek = 45,
    kPlayAtListener = 46,
    kSetPriority = 47,
    kCreateDebugData = 48,
    kDebugSnapshot = 49,
    kDestroyDebugData = 50,
    kSetCategory = 51,
    kSetOutputModel = 52,
    kCategoryMessage = 53,
  };
  // Answers of ProcessMessage.
  enum MessageResult : uint32_t { kMessageDone = 0, kMessageKept = 1, kMessageSuspended = 2 };

  // --- Life cycle (UI thread) ---
  // Makes the manager with the "NULL" implementation current. Nothing when
  // it exists already.
  static void Create();
  // Chooses and starts the back end and the audio thread (see the .cpp).
  void Initialize(const QXAudioInitSettings& settings);
  // Stops accepting messages, waits for the sound loads, stops the thread.
  void Shutdown();
  // Deletes the implementation and the manager; both become null.
  static void Destroy();
  // The manager; an assertion (no text) when it or the implementation is missing.
  static QXAudioManager* GetSingleton();
  // The manager or null, without the assertion.
  static QXAudioManager* GetSingletonOrNull() { return s_singleton; }
  static QXAudioImplementation* GetAudioImplementation();
  // The master volume factor, 1.0 without a manager. Any thread.
  static float GetCurrentMasterVolume();

  // --- Messages (any thread) ---
  // False when the message was dropped (manager not initialised, but for 1 and 2).
  bool PostMessage(uint32_t type, uint32_t soundID, uint32_t value, void* pointer, NiAVObject* object,
                   const NiPoint3& point);
  bool PostSimpleMessage(uint32_t type, uint32_t soundID, uint32_t value, void* pointer);
  bool PlaySound(uint32_t soundID);
  bool PauseSound(uint32_t soundID);
  bool StopSound(uint32_t soundID);
  bool ReleaseSound(uint32_t soundID);
  // Mute (10), play (4) and a fade to 0 over the milliseconds (18).
  bool FadeInSound(uint32_t soundID, uint32_t milliseconds);
  // 18 with value target << 16 | milliseconds and the end type as the point's x.
  bool FadeSound(uint32_t soundID, uint16_t target, uint32_t milliseconds, uint32_t endType);
  bool SetSoundPosition(uint32_t soundID, float x, float y, float z);
  // 19 with the object's world translation, then 29 holding the object.
  bool SetSoundObjectToFollow(uint32_t soundID, NiAVObject* object);
  bool SeekSound(uint32_t soundID, uint32_t milliseconds);
  bool SetSoundCategory(uint32_t soundID, QXISoundCategory* category, uint32_t milliseconds);
  // 53 carrying 12 (fade to the category's level) with no end action.
  bool PostCategoryMessage(QXISoundCategory* category, uint32_t milliseconds);
  bool SetListenerPosition(const NiPoint3& position);
  bool SetListenerOrientation(const NiPoint3& front, const NiPoint3& up);
  // 31: stop the sounds that follow object (seconds carried, not used).
  bool StopSoundsOnObject(NiAVObject* object, float fadeSeconds, uint32_t flagsMask);

  // --- Building sounds (caller's thread) ---
  void BuildSoundFromFile(QXSoundHandle& handle, const QXResource::ID& resourceID, uint32_t flags,
                          uint32_t priority, const char* name);
  bool BuildSoundFromDescriptor(QXSoundHandle& handle, QXISoundDescriptor* descriptor, uint32_t flags);
  // Plays a PCM wave or xWMA sound file once ("sound\" is put before a path
  // without it) with flags | 0x10 (released when it stops), priority 128, the
  // path as its name; the file is made known under its name first (it may have
  // been written since start-up). False without a manager; false with an AUDIO
  // warning when the file does not open, is in another format or is cut short.
  static bool PlaySoundFile(const char* path, uint32_t flags);

  // --- Published state (any thread) ---
  // Copies one sound's state; false when it has none.
  bool GetSoundInfo(uint32_t soundID, uint32_t& duration, uint8_t& playing, uint32_t& position) const;
  // Stands in for a pass of the audio thread while none runs (checks): the
  // sound's published play position becomes milliseconds, or, when ended,
  // its state goes as when a sound that has ended is released. False when
  // it has none.
  bool PublishSoundState(uint32_t soundID, uint32_t milliseconds, bool ended);

  // --- Thread (any thread but the audio thread) ---
  // Stops and releases every sound (those built and not yet registered too)
  // and empties the cache; returns once that is done, so nothing of a sound
  // (its category, output model, descriptor) is reached afterwards. Called
  // before the data those sounds came from is freed.
  void StopAndReleaseAllSounds();
  void SuspendThread();
  void ResumeThread();

  // --- Cache (any thread) ---
  bool IsCacheEnabled() const { return (m_flags.load() & kFlagCacheEnabled) != 0; }
  // Clearing it also empties the cache.
  void SetCacheEnabled(bool enabled);
  NiPoint3 GetListenerPosition() const;
  void SetReverb(const QXIReverbType* reverb, uint32_t blendMilliseconds);

  // --- Audio thread ---
  void ProcessMessages();
  uint32_t ProcessMessage(QXAudioMessage* message);
  void Update();
  void AddToCache(QXGameSound* sound);
  QXGameSound* FindInCache(uint32_t resourceKey, uint32_t formID, uint32_t alternateFormID, uint32_t creationFlags);
  bool IsInCache(uint32_t resourceKey);
  void ClearCache();
  bool QueueCacheLoad(QXGameSound* sound);
  bool JoinPendingLoad(QXGameSound* sound);
  void CompletePendingLoad(QXGameSound* sound, bool success);
  void RemoveSound(uint32_t soundID);
  void RefreshSoundInfo(QXGameSound* sound);

  uint32_t GetFlags() const { return m_flags.load(); }
  uint32_t GetAudioThreadID() const { return m_audioThreadID.load(); }
  bool IsThreadSuspended() const;
  const QXAudioInitSettings& GetSettings() const { return m_settings; }
  uint32_t GetCacheByteTotal();
  uint32_t GetCacheCount();
  QXAudioDebugData* GetDebugData() const { return m_debugData; }
  // What waits in the posting queue (type, sound ID, value, pointer, the
  // point's x), for checks while no audio thread runs.
  struct PostedMessage {
    uint32_t m_type;
    uint32_t m_soundID;
    uint32_t m_value;
    void* m_pointer;
    float m_pointX;
  };
  std::vector<PostedMessage> GetPostedMessages();
  // Free message pool size (under the queue lock).
  uint32_t GetFreePoolCount();
  // Outstanding sound load tasks (the tasks keep it).
  static std::atomic<int32_t>& GetLoadTaskCount();
  // The start-up reservation of the pending-load array (0 frees it). A
  // reservation the memory manager cannot serve is reported ("QXTArray - Out
  // of Memory") and answers false; the array keeps what it held and grows
  // when loads are added.
  static bool ReservePendingLoads(uint32_t count);
  // The room the pending-load array has (its reservation).
  static uint32_t GetPendingLoadCapacity();

 private:
  friend class QXAudioThread;
  QXAudioManager();
  ~QXAudioManager();
  QXAudioManager(const QXAudioManager&) = delete;
  QXAudioManager& operator=(const QXAudioManager&) = delete;

  // Thread and queues (QXAudioManagerThread.cpp).
  void StartThread();
  void StopThread();
  void RecycleReturnedNodes();
  uint32_t DispatchFromQueue(QXAudioMessage* message, bool replayed);
  QXAudioMessage* CloneMessage(const QXAudioMessage& message);
  void RecycleToFreePool(QXAudioMessage* message);
  // Every message of the queue, reset and back in the free pool.
  void RecycleQueue(QXAudioMessageQueue& queue);
  // Empties the followed-object map, dropping its references.
  void ClearFollowedObjects();
  void ReturnNode(QXAudioMessage* message);
  // Message handlers (QXAudioManagerMessages.cpp).
  uint32_t HandleInitializeBackEnd(QXAudioMessage* message);
  uint32_t HandleShutdownBackEnd();
  uint32_t HandleSuspend(QXAudioMessage* message);
  uint32_t HandlePlay(QXGameSound* sound);
  uint32_t HandleFade(QXAudioMessage* message, QXGameSound* sound, uint32_t now);
  uint32_t HandleCategoryMessage(QXAudioMessage* message);
  uint32_t Defer(QXAudioMessage* message, QXGameSound* sound);
  uint32_t Retry(QXAudioMessage* message);
  void StopAllSounds();
  void ReleaseAllSounds();
  // Message 27 carrying a semaphore: every sound stopped and released, the
  // unregistered ones with their messages, the cache emptied; the semaphore
  // is released at the end. On the audio thread, or while none runs.
  void StopAndReleaseEverySound();
  void TakeDebugSnapshot(uint32_t mode);
  // Sounds (QXAudioManagerSounds.cpp).
  uint32_t RegisterSound(QXAudioMessage* message);
  bool UpdateSound(uint32_t soundID, QXGameSound* sound);
  void UpdateFollowedObjects();
  void FollowObject(uint32_t soundID, NiAVObject* object);
  void UnfollowSound(uint32_t soundID);
  QXGameSound* FindSound(uint32_t soundID) const;
  QXGameSound* MakeCopy(const QXGameSound& source, uint32_t creationFlags);
  void AddSoundInfo(uint32_t soundID, QXGameSound* sound);
  void ReleaseSoundInfo(uint32_t soundID);
  void MakeSoundFromPlayData(QXGameSound* sound, const QXSoundPlayData& playData, uint32_t soundID, uint32_t flags);
  void PostBuiltSound(QXSoundHandle& handle, QXGameSound* sound, uint32_t soundID);
  void TrimCache(QXGameSound* added);
  // Forgets the loads that other sounds wait for (their sounds are released).
  static void ClearPendingLoads();
  void ClearCacheLocked();
  // Queues a message whatever the flags say (suspension and shutdown); false
  // when the free pool had no node for it.
  bool Enqueue(uint32_t type, uint32_t soundID, uint32_t value, void* pointer, NiAVObject* object,
               const NiPoint3& point);
  // Swaps the current implementation while the audio thread is parked.
  void ReplaceImplementation(QXAudioImplementation* implementation);

  uint32_t m_postQueueIndex = 0;
  uint32_t m_processQueueIndex = 1;
  QXAudioMessageQueue m_queues[2];
  QXAudioMessagePool m_freePool;
  QXAudioMessagePool m_returnedPool;
  QXTHashMap<uint32_t, QXGameSound*> m_soundMap;
  QXTHashMap<uint32_t, QXSoundInfo*> m_soundStateMap;
  QXTHashMap<uint32_t, NiAVObject*> m_followedObjects;  // each holds a reference
  std::vector<QXGameSound*> m_cache;  // most recent first
  uint32_t m_cacheBytes = 0;
  std::atomic<uint32_t> m_audioThreadID{0};
  QXAudioThread* m_thread = nullptr;
  uint32_t m_hardwareThread = 0;
  QXAudioInitSettings m_settings;
  uint32_t m_initialCacheSize = 0;
  uint32_t m_maximumCacheSize = 0;
  uint32_t m_maximumCachedSoundSize = 0;
  std::atomic<uint32_t> m_flags{0};
  std::atomic<float> m_masterVolume{1.0f};
  uint32_t m_streamingPriorityThreshold = kStreamingPriorityThreshold;
  QXAudioDebugData* m_debugData = nullptr;

  std::atomic<uint32_t> m_soundIDCounter{0};
  QXAudioMessageQueue m_retryList;
  mutable QXSpinLock m_queueLock;
  QXSpinLock m_cacheLock;
  mutable QXReadWriteLock m_soundStateLock;
  std::vector<QXSoundInfo*> m_soundInfoFreeStack;

  static QXAudioManager* s_singleton;
  static std::atomic<QXAudioImplementation*> s_implementation;
};
