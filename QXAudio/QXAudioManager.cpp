/*
 * Turns calls from the program into messages for the audio thread and keeps the published state of
 * the sounds that exist. Create installs the null back end, Initialize picks the real one, starts
 * the thread and lets it initialise the back end, and Shutdown must come before Destroy. A built
 * sound gets an ID, a QXSoundInfo in the state map and a register message; from then on callers
 * name it by ID. The queue lock guards the message pools and queues, the read-write lock the state
 * map and its free infos.
 */
#include "QXAudio/QXAudioManager.h"

#include "QXAudio/QXAudioDebugData.h"
#include "QXAudio/QXAudioImplementation.h"
#include "QXAudio/QXAudioListener.h"
#include "QXAudio/QXAudioMemoryContexts.h"
#include "QXAudio/QXAudioThread.h"
#include "QXAudio/QXGameSound.h"
#include "QXAudio/QXISoundDescriptor.h"
#include "QXAudio/QXNullImplAudio.h"
#include "QXAudio/QXSoundHandle.h"
#include "QXAudio/QXSoundPlayData.h"
#include "QXAudio/XAudio2/WaveHeaderReader.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceSystem.h"

#include "Platform/Gamebryo/NiAVObject.h"

#include <algorithm>
#include <vector>

QXAudioManager* QXAudioManager::s_singleton = nullptr;
std::atomic<QXAudioImplementation*> QXAudioManager::s_implementation{nullptr};

QXAudioManager::QXAudioManager() {
  m_soundInfoFreeStack.reserve(kSoundInfoCount);
  for (uint32_t i = 0; i < kSoundInfoCount; ++i) m_soundInfoFreeStack.push_back(new QXSoundInfo());
}

QXAudioManager::~QXAudioManager() {
  // The thread has ended: whatever is left belongs to nobody else.
  QXAudioImplementation* implementation = s_implementation.load();
  for (auto it = m_soundMap.Begin(); !it.IsEnd(); it.Next()) {
    if (implementation != nullptr) implementation->ReleaseGameSound(*it.GetValue());
  }
  m_soundMap.Clear();
  // An info is either in this map or on the free stack below, so the two loops delete it once.
  for (auto it = m_soundStateMap.Begin(); !it.IsEnd(); it.Next()) delete *it.GetValue();
  m_soundStateMap.Clear();
  ClearFollowedObjects();
  ClearCacheLocked();
  for (QXSoundInfo* info : m_soundInfoFreeStack) delete info;
  m_queues[0].FreeAll();
  m_queues[1].FreeAll();
  m_retryList.FreeAll();
  delete m_debugData;
  delete m_thread;
}

void QXAudioManager::Create() {
  if (s_singleton != nullptr) return;
  MemoryContextTracker context(kAudioContextManager, true, __FILE__, __LINE__);
  s_singleton = new QXAudioManager();
  // The null back end is asked for by name, so its creator must be in the factory before this;
  // otherwise null is stored and GetSingleton's assertion fails.
  s_implementation.store(CreateAudioImplementation([] {
    QXAudioInitSettings settings;
    settings.m_apiName = QXNullImplAudio::kPlatformID;
    return settings;
  }()));
}

// Blocks until the audio thread has tried to initialise the back end. A disabled engine keeps the
// back end that Create installed and starts no thread here.
void QXAudioManager::Initialize(const QXAudioInitSettings& settings) {
  MemoryContextTracker context(kAudioContextManager, true, __FILE__, __LINE__);
  // 1. Callbacks and cache sizes.
  m_settings.m_descriptorByFormID = settings.m_descriptorByFormID;
  m_settings.m_descriptorByEditorID = settings.m_descriptorByEditorID;
  m_settings.m_descriptorOfMarker = settings.m_descriptorOfMarker;
  m_initialCacheSize = settings.m_initialCacheSize;
  m_maximumCacheSize = settings.m_maximumCacheSize;
  QX_ASSERT(m_maximumCacheSize >= m_initialCacheSize, nullptr);
  m_maximumCachedSoundSize = settings.m_maximumCachedSoundSize;
  // 2. The back end by name.
  const bool disabled = settings.m_disableAudio != 0 || settings.m_apiName == QXNullImplAudio::kPlatformID;
  if (disabled) {
    m_flags.fetch_or(kFlagDisabled);
  } else {
    QXAudioImplementation* putAside = s_implementation.load();
    QXAudioImplementation* chosen = CreateAudioImplementation(settings);
    if (chosen != nullptr) {
      s_implementation.store(chosen);
      // Destroyed after the swap, so the shared pointer does not name a deleted back end; with no
      // creator for the name, the earlier one stays.
      DestroyAudioImplementation(putAside);
    } else {
      ReportWarning(WarningCategory::Audio, "Audio platform %s not found - cannot initialize",
                    settings.m_apiName.c_str() != nullptr ? settings.m_apiName.c_str() : "");
    }
  }
  // 3-5. IDs, message nodes, the thread object.
  m_soundIDCounter.store(0);
  {
    QXSpinLockGuard guard(&m_queueLock);
    m_freePool.SetGrowable(true);
    m_returnedPool.SetGrowable(false);
    for (uint32_t i = 0; i < kMessageNodeCount; ++i) m_freePool.GiveBack(new QXAudioMessage());
  }
  if (m_thread == nullptr) m_thread = new QXAudioThread(this);
  m_masterVolume.store(settings.m_masterVolume);
  m_hardwareThread = settings.m_hardwareThread;
  // 6. Start the thread and let it initialise the back end.
  if (!disabled) {
    m_settings = settings;
    StartThread();
    HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, nullptr);
    // Gets past the initialised-flag test in PostMessage because of its type. The address of a
    // local is sent, which holds because this function waits until the semaphore is released.
    PostMessage(kInitializeBackEnd, 0, 0, &semaphore, nullptr, kZeroPoint);
    WaitForSingleObject(semaphore, INFINITE);
    CloseHandle(semaphore);
  }
  // 7. A back end that failed gives way to the null one.
  if ((m_flags.load() & kFlagBackEndFailed) != 0) {
    QXAudioImplementation* failed = s_implementation.load();
    QX_ASSERT(failed == nullptr || failed->GetPlatformID() != QXNullImplAudio::kPlatformID,
              "The NULL audio implementation failed to initialize.");
    ReportWarning(WarningCategory::Audio, "Failed to initialize audio platform %s, audio disabled.",
                  settings.m_apiName.c_str() != nullptr ? settings.m_apiName.c_str() : "");
    // The factory goes by the name in the settings, so a copy with the null name picks the
    // creator; Initialize still gets the caller's own settings.
    QXAudioInitSettings nullSettings = m_settings;
    nullSettings.m_apiName = QXNullImplAudio::kPlatformID;
    QXAudioImplementation* replacement = CreateAudioImplementation(nullSettings);
    if (replacement != nullptr) replacement->Initialize(m_settings);
    // Swap first, destroy second: the thread must not be in a pass with the failed back end when
    // it is deleted.
    ReplaceImplementation(replacement);
    DestroyAudioImplementation(failed);
  }
  // 8-9.
  SetCacheEnabled(settings.m_enableCache != 0);
  m_flags.fetch_or(kFlagInitialized);
}

void QXAudioManager::ReplaceImplementation(QXAudioImplementation* implementation) {
  // The audio thread uses the implementation in every pass: it is parked
  // while the pointer changes.
  const bool park = m_thread != nullptr && m_thread->IsStarted() && !m_thread->IsSuspended();
  // A thread that was suspended already is left alone, so this does not wake it while someone else
  // wants it parked.
  if (park) SuspendThread();
  s_implementation.store(implementation);
  if (park) ResumeThread();
}

void QXAudioManager::Shutdown() {
  MemoryContextTracker context(kAudioContextManager, true, __FILE__, __LINE__);
  // Clearing the flag first makes PostMessage refuse ordinary messages, so the queues stop filling
  // before they are drained.
  m_flags.fetch_and(~kFlagInitialized);
  while (GetLoadTaskCount().load() > 0) Sleep(1);
  StopThread();
  ReservePendingLoads(0);
  delete m_thread;
  m_thread = nullptr;
  m_audioThreadID.store(0);
  // Sounds that were built but never registered are released with their messages.
  QXAudioImplementation* implementation = s_implementation.load();
  QXSpinLockGuard guard(&m_queueLock);
  for (QXAudioMessageQueue& queue : m_queues) {
    while (QXAudioMessage* message = queue.PopFront()) {
      if (message->m_type == kRegisterSound && implementation != nullptr) {
        implementation->ReleaseGameSound(static_cast<QXGameSound*>(message->m_pointer));
      }
      message->SetObject(nullptr);
      delete message;
    }
  }
  m_freePool.FreeAll();
  m_returnedPool.FreeAll();
}

void QXAudioManager::Destroy() {
  if (s_singleton == nullptr) return;
  MemoryContextTracker context(kAudioContextManager, true, __FILE__, __LINE__);
  // The destructor gives the remaining sounds back to the back end, so the back end is deleted
  // after it.
  delete s_singleton;
  s_singleton = nullptr;
  delete s_implementation.exchange(nullptr);
}

QXAudioManager* QXAudioManager::GetSingleton() {
  QX_ASSERT(s_singleton != nullptr && s_implementation.load() != nullptr, nullptr);
  return s_singleton;
}

QXAudioImplementation* QXAudioManager::GetAudioImplementation() {
  QXAudioImplementation* implementation = s_implementation.load();
  QX_ASSERT(s_singleton != nullptr && implementation != nullptr, nullptr);
  return implementation;
}

float QXAudioManager::GetCurrentMasterVolume() {
  return s_singleton != nullptr ? s_singleton->m_masterVolume.load() : 1.0f;
}

bool QXAudioManager::PostMessage(uint32_t type, uint32_t soundID, uint32_t value, void* pointer, NiAVObject* object,
                                 const NiPoint3& point) {
  // Two back-end messages must pass outside the initialised span: Initialize sends the first
  // before it sets the flag, and Shutdown clears the flag before it stops the thread.
  if ((m_flags.load() & kFlagInitialized) == 0 && type != kInitializeBackEnd && type != kShutdownBackEnd) {
    return false;
  }
  Enqueue(type, soundID, value, pointer, object, point);
  return true;
}

bool QXAudioManager::Enqueue(uint32_t type, uint32_t soundID, uint32_t value, void* pointer, NiAVObject* object,
                             const NiPoint3& point) {
  QXSpinLockGuard guard(&m_queueLock);
  QXAudioMessage* message = m_freePool.Take();
  if (message == nullptr) return false;
  message->m_type = type;
  message->m_soundID = soundID;
  message->m_value = value;
  message->m_pointer = pointer;
  message->SetObject(object);
  message->m_point = point;
  m_queues[m_postQueueIndex].PushBack(message);
  return true;
}

bool QXAudioManager::PostSimpleMessage(uint32_t type, uint32_t soundID, uint32_t value, void* pointer) {
  return PostMessage(type, soundID, value, pointer, nullptr, kZeroPoint);
}

bool QXAudioManager::PlaySound(uint32_t soundID) { return PostSimpleMessage(kPlay, soundID, 0, nullptr); }
bool QXAudioManager::PauseSound(uint32_t soundID) { return PostSimpleMessage(kPause, soundID, 0, nullptr); }
bool QXAudioManager::StopSound(uint32_t soundID) { return PostSimpleMessage(kStop, soundID, 0, nullptr); }
bool QXAudioManager::ReleaseSound(uint32_t soundID) { return PostSimpleMessage(kRelease, soundID, 0, nullptr); }

bool QXAudioManager::FadeInSound(uint32_t soundID, uint32_t milliseconds) {
  // Mute goes first so that the sound does not start at full volume before the fade. Putting the
  // call on the left of && posts each message even when an earlier one was refused.
  bool posted = PostSimpleMessage(kMute, soundID, 0, nullptr);
  posted = PlaySound(soundID) && posted;
  return FadeSound(soundID, 0, milliseconds, 0) && posted;
}

bool QXAudioManager::FadeSound(uint32_t soundID, uint16_t target, uint32_t milliseconds, uint32_t endType) {
  // Packs both into one word: target 100 and 500 ms give 0x006401F4. The time has 16 bits, so
  // 65535 ms is the longest that fits.
  const uint32_t value = (static_cast<uint32_t>(target) << 16) | (milliseconds & 0xFFFF);
  // The end type travels as the x of the point; the handler has to read it back from there.
  return PostMessage(kFade, soundID, value, nullptr, nullptr, NiPoint3(static_cast<float>(endType), 0.0f, 0.0f));
}

bool QXAudioManager::SetSoundPosition(uint32_t soundID, float x, float y, float z) {
  return PostMessage(kSetPosition, soundID, 0, nullptr, nullptr, NiPoint3(x, y, z));
}

bool QXAudioManager::SetSoundObjectToFollow(uint32_t soundID, NiAVObject* object) {
  if (object == nullptr) return false;
  // The position goes first, so the sound is already at the object when following starts.
  const bool posted = PostMessage(kSetPosition, soundID, 0, nullptr, nullptr, object->GetWorldTranslate());
  return PostMessage(kFollowObject, soundID, 0, nullptr, object, kZeroPoint) && posted;
}

bool QXAudioManager::SeekSound(uint32_t soundID, uint32_t milliseconds) {
  return PostSimpleMessage(kSeek, soundID, milliseconds, nullptr);
}

bool QXAudioManager::SetSoundCategory(uint32_t soundID, QXISoundCategory* category, uint32_t milliseconds) {
  return PostSimpleMessage(kSetCategory, soundID, milliseconds, category);
}

bool QXAudioManager::PostCategoryMessage(QXISoundCategory* category, uint32_t milliseconds) {
  // The sound ID slot carries the kind of category message, since no single sound is meant.
  return PostSimpleMessage(kCategoryMessage, kFadeToCategory, milliseconds, category);
}

bool QXAudioManager::SetListenerPosition(const NiPoint3& position) {
  return PostMessage(kListenerPosition, 0, 0, nullptr, nullptr, position);
}

bool QXAudioManager::SetListenerOrientation(const NiPoint3& front, const NiPoint3& up) {
  // A message carries one point, so the two axes go separately, front before up.
  const bool posted = PostMessage(kListenerFront, 0, 0, nullptr, nullptr, front);
  return PostMessage(kListenerUp, 0, 0, nullptr, nullptr, up) && posted;
}

bool QXAudioManager::StopSoundsOnObject(NiAVObject* object, float fadeSeconds, uint32_t flagsMask) {
  // The pointer slot carries the flag mask as a number; the handler must cast it back and not
  // follow it.
  return PostMessage(kStopSoundsOnObject, 0, static_cast<uint32_t>(SecondsToMilliseconds(fadeSeconds)),
                     reinterpret_cast<void*>(static_cast<uintptr_t>(flagsMask)), object, kZeroPoint);
}

void QXAudioManager::BuildSoundFromFile(QXSoundHandle& handle, const QXResource::ID& resourceID, uint32_t flags,
                                        uint32_t priority, const char* name) {
  MemoryContextTracker context(kAudioContextSounds, true, __FILE__, __LINE__);
  // The handle is emptied first and assigned in PostBuiltSound, so a failure on the way leaves it
  // empty rather than naming an older sound.
  handle.Clear();
  QXAudioImplementation* implementation = s_implementation.load();
  if (implementation == nullptr) return;
  // fetch_add returns the old value, so the first sound after Initialize gets 1. A failed creation
  // below leaves a gap in the IDs.
  const uint32_t soundID = m_soundIDCounter.fetch_add(1) + 1;
  QXGameSound* sound = implementation->CreateGameSound(resourceID);
  if (sound == nullptr) return;
  sound->SetCreationFlags(flags);
  sound->SetSoundID(soundID);
  sound->SetPriority(priority);
  if (name != nullptr) sound->SetName(QXFixedString(name));
  PostBuiltSound(handle, sound, soundID);
}

bool QXAudioManager::PlaySoundFile(const char* path, uint32_t flags) {
  QXAudioManager* manager = s_singleton;
  if (path == nullptr || *path == '\0' || manager == nullptr) return false;
  char buffer[260];
  const char* name = QXResource::FindOrAddPathPrefix(buffer, sizeof(buffer), path, "sound\\");
  // PCM wave files and xWMA files (which the engine decodes) whose samples
  // are all there are played; the engine would otherwise take a cut file's
  // stated length or a format it cannot play.
  std::vector<uint8_t> bytes;
  QXResource::StreamPtr stream;
  if (QXResource::OpenStream(name, stream, 0) != QXResource::kResultSuccess || !stream ||
      !QXResource::ReadWholeStream(stream.Get(), bytes) || bytes.empty()) {
    ReportWarning(WarningCategory::Audio, "Sound file '%s' could not be opened.", path);
    return false;
  }
  uint8_t format[WAVE_FORMAT_BUFFER_SIZE] = {};
  WaveHeaderInfo header;
  header.m_format = format;
  ParseWaveHeader(bytes.data(), uint32_t(std::min<size_t>(bytes.size(), UINT32_MAX)), header);
  // Fields of the wave format are little-endian 16-bit values: bytes 1 and 0 read as 1, PCM. If no
  // format was filled in, the zeros are turned away by the test below.
  const uint16_t tag = uint16_t(format[0] | format[1] << 8);
  const uint16_t channels = uint16_t(format[2] | format[3] << 8);
  const uint16_t blockAlign = uint16_t(format[12] | format[13] << 8);
  // A zero block align is refused here also because the packet table test divides by it.
  if (!(header.m_flags & WAVE_HEADER_VALID) || (tag != WAVE_FORMAT_PCM && tag != WAVE_FORMAT_WMAUDIO2) ||
      channels == 0 || blockAlign == 0) {
    ReportWarning(WarningCategory::Audio, "Sound file '%s' is neither a PCM wave file nor an xWMA file and cannot be played.",
                  path);
    return false;
  }
  // An xWMA file's packet table has one entry a block of its samples, inside the file.
  const bool tableCut = tag == WAVE_FORMAT_WMAUDIO2 &&
                        (header.m_seekTableCount != header.m_dataSize / blockAlign ||
                         uint64_t(header.m_seekTableOffset) + uint64_t(header.m_seekTableCount) * 4 > bytes.size());
  // With a block align of 2230, 8920 bytes of samples need 4 table entries, which take 16 bytes.
  // The sum above is made in 64 bits so that it cannot wrap; here the offset is tested before the
  // subtraction, so that cannot go below zero.
  if (tableCut || header.m_dataSize == 0 || header.m_dataOffset > bytes.size() ||
      header.m_dataSize > bytes.size() - header.m_dataOffset) {
    ReportWarning(WarningCategory::Audio, "Sound file '%s' is cut short and cannot be played.", path);
    return false;
  }
  // Sounds open their files by ID: a file written since start-up (a fresh
  // recording) becomes known under its name here.
  QXResource::RegisterStream(name, stream.Get());
  QXSoundHandle handle;
  manager->BuildSoundFromFile(handle, QXResource::ID(name), flags | 0x10, 128, path);
  return handle.Play();
}

bool QXAudioManager::BuildSoundFromDescriptor(QXSoundHandle& handle, QXISoundDescriptor* descriptor, uint32_t flags) {
  MemoryContextTracker context(kAudioContextSounds, true, __FILE__, __LINE__);
  handle.Clear();
  QXAudioImplementation* implementation = s_implementation.load();
  if (descriptor == nullptr || implementation == nullptr) return false;
  QXSoundPlayData playData;
  if (!descriptor->FillPlayData(playData)) return false;
  QXGameSound* sound = implementation->CreateGameSound(playData.m_resourceID);
  if (sound == nullptr) return false;
  const uint32_t soundID = m_soundIDCounter.fetch_add(1) + 1;
  MakeSoundFromPlayData(sound, playData, soundID, flags);
  PostBuiltSound(handle, sound, soundID);
  // Reads the handle back because PostBuiltSound returns nothing; it stays cleared when the
  // message was refused.
  return handle.GetSoundID() != kNoSound;
}

void QXAudioManager::MakeSoundFromPlayData(QXGameSound* sound, const QXSoundPlayData& playData, uint32_t soundID,
                                           uint32_t flags) {
  // The caller's bits win by group: one output bit in flags drops all the descriptor's output
  // bits, and the loop bits work alike. Groups the caller left out come from the descriptor.
  uint32_t descriptorFlags = playData.m_flags;
  if ((flags & QXGameSound::kCreateOutputBits) != 0) descriptorFlags &= ~QXGameSound::kCreateOutputBits;
  if ((flags & QXGameSound::kCreateLoopBits) != 0) descriptorFlags &= ~QXGameSound::kCreateLoopBits;
  sound->SetCreationFlags(flags | descriptorFlags);
  sound->SetSoundID(soundID);
  sound->SetFormIDs(playData.m_formID, playData.m_alternateFormID);
  sound->SetCategory(playData.m_category);
  sound->SetName(playData.m_name);
  if (const auto* characteristics = playData.m_playbackCharacteristics) {
    sound->SetFrequencyVariance(characteristics->GetFrequencyVariance());
    // The shift is in percent: 5 gives 1.05, -10 gives 0.9.
    sound->SetFrequency(1.0f + characteristics->GetFrequencyShift() * 0.01f);
    uint32_t attenuation = characteristics->GetStaticAttenuation();
    const uint32_t variance = characteristics->GetDBVariance();
    if (variance != 0) attenuation += GetSharedRandomNumberGenerator().GetRandom(variance * 100);
    // Clamped before the cast: 70000 becomes 65535, where a plain cast would wrap to 4464.
    sound->SetStaticAttenuation(static_cast<uint16_t>(std::min<uint32_t>(attenuation, 0xFFFF)));
    sound->SetPriority(characteristics->GetPriority());
    sound->ApplyVolume();
  }
  sound->SetOutputModel(playData.m_outputModel);
  sound->SetBusSends(playData.m_busSends);
}

void QXAudioManager::PostBuiltSound(QXSoundHandle& handle, QXGameSound* sound, uint32_t soundID) {
  // The state goes in before the message, because the audio thread may handle the message at once
  // and then look for the state.
  AddSoundInfo(soundID, sound);
  if (!PostMessage(kRegisterSound, soundID, 0, sound, nullptr, kZeroPoint)) {
    // Not accepted (no initialised manager): nothing holds the sound.
    ReleaseSoundInfo(soundID);
    if (QXAudioImplementation* implementation = s_implementation.load()) implementation->ReleaseGameSound(sound);
    return;
  }
  // Assigned after acceptance, so the handle does not name a sound that was given back.
  handle.Assign(soundID);
}

void QXAudioManager::AddSoundInfo(uint32_t soundID, QXGameSound* sound) {
  QXSoundInfo* info = nullptr;
  m_soundStateLock.LockForWrite();
  if (!m_soundInfoFreeStack.empty()) {
    info = m_soundInfoFreeStack.back();
    m_soundInfoFreeStack.pop_back();
  }
  m_soundStateLock.UnlockWrite();
  if (info == nullptr) {
    ReportWarning(WarningCategory::Audio,
                  "Insufficient QXSoundInfos for current audio load, decrease the number of sounds.");
    // An extra info is not freed on release but joins the stack, so the pool grows to the highest
    // load.
    info = new QXSoundInfo();
  }
  // The info is in neither the map nor the stack now, so it is filled without the lock; inserting
  // it makes it visible to others.
  info->m_soundID.store(soundID);
  info->m_frequency.store(sound->GetFrequencyPercentage() / 100.0f);
  info->m_volume.store(sound->GetVolume());
  info->m_flags.store(sound->GetCreationFlags());
  info->m_duration.store(0);
  info->m_playing.store(0);
  info->m_playbackPosition.store(0);
  m_soundStateLock.LockForWrite();
  m_soundStateMap.Insert(soundID, info);
  m_soundStateLock.UnlockWrite();
}

void QXAudioManager::ReleaseSoundInfo(uint32_t soundID) {
  QXSoundInfo* info = nullptr;
  m_soundStateLock.LockForWrite();
  const bool found = m_soundStateMap.Remove(soundID, info);
  // The info goes back for reuse under the same lock as the removal, so readers must not keep the
  // pointer after unlocking.
  if (found) m_soundInfoFreeStack.push_back(info);
  m_soundStateLock.UnlockWrite();
  QX_ASSERT(found, "Failed to find a state in the sound state map for a sound that previously existed.");
}

bool QXAudioManager::GetSoundInfo(uint32_t soundID, uint32_t& duration, uint8_t& playing, uint32_t& position) const {
  m_soundStateLock.LockForRead();
  QXSoundInfo* info = nullptr;
  const bool found = m_soundStateMap.Lookup(soundID, info);
  if (found) {
    // Copied out while the read lock holds, since a released info can soon serve another sound. An
    // unknown ID leaves the outputs as they were.
    duration = info->m_duration.load();
    playing = info->m_playing.load();
    position = info->m_playbackPosition.load();
  }
  m_soundStateLock.UnlockRead();
  return found;
}

bool QXAudioManager::PublishSoundState(uint32_t soundID, uint32_t milliseconds, bool ended) {
  m_soundStateLock.LockForRead();
  QXSoundInfo* info = nullptr;
  const bool found = m_soundStateMap.Lookup(soundID, info);
  // Writing under the read lock works because the field is atomic and the map itself stays
  // unchanged.
  if (found && !ended) info->m_playbackPosition.store(milliseconds);
  m_soundStateLock.UnlockRead();
  // Comes after the read lock is dropped, since ReleaseSoundInfo takes the write lock itself and
  // would wait on this reader.
  if (found && ended) ReleaseSoundInfo(soundID);
  return found;
}

void QXAudioManager::SetCacheEnabled(bool enabled) {
  if (enabled) {
    m_flags.fetch_or(kFlagCacheEnabled);
  } else {
    m_flags.fetch_and(~kFlagCacheEnabled);
    ClearCache();
  }
}

NiPoint3 QXAudioManager::GetListenerPosition() const {
  QXAudioImplementation* implementation = s_implementation.load();
  // The listener locks for itself, so its position is read directly, with no message; a back end
  // without a listener gives the zero point.
  if (implementation != nullptr && implementation->GetListener() != nullptr) {
    return implementation->GetListener()->GetPosition();
  }
  return kZeroPoint;
}

void QXAudioManager::SetReverb(const QXIReverbType* reverb, uint32_t blendMilliseconds) {
  // Goes straight to the back end on the calling thread, without a message, so it is not ordered
  // against queued ones.
  if (QXAudioImplementation* implementation = s_implementation.load()) {
    implementation->SetReverb(reverb, blendMilliseconds);
  }
}
