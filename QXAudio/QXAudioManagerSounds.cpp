// A sound's life on the audio thread after it was built: registration,
// loading (shared between sounds of one file, from the cache, on an I/O
// thread or asynchronously), the per-pass update and removal, the published
// state, and the sound cache.

#include "QXAudio/QXAudioManager.h"

#include "QXAudio/QXAudioImplementation.h"
#include "QXAudio/QXAudioListener.h"
#include "QXAudio/QXAudioMemoryContexts.h"
#include "QXAudio/QXGameSound.h"
#include "QXAudio/QXSoundLoadTask.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/IOManager.h"

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPointer.h"

#include <algorithm>

namespace {

// Loads that other sounds of the same file wait for (audio thread only).
QXTArray<QXPendingSoundLoad>& PendingLoads() {
  // Built on the first call and then shared by every caller in the process, so the list exists
  // before anything uses it, whatever the order of static initialisation.
  static QXTArray<QXPendingSoundLoad> s_loads;
  return s_loads;
}

// Either identity is enough: the same resource key, or the same form ID. Form ID 0 means none and
// matches nothing; without that test, unrelated sounds that have no form would join one load.
bool MatchesLoad(const QXPendingSoundLoad& load, const QXGameSound* sound) {
  return load.m_resourceKey == sound->GetResourceKey() || (sound->GetFormID() != 0 && sound->GetFormID() == load.m_formID);
}

}  // namespace

// A count of 0 clears the list instead of reserving, and the waiting sounds recorded in it are not
// told. Any other count only grows the array: with a capacity of 16, asking for 8 changes nothing
// and returns true. False means the allocation failed.
bool QXAudioManager::ReservePendingLoads(uint32_t count) {
  QXTArray<QXPendingSoundLoad>& loads = PendingLoads();
  if (count == 0) {
    loads.Clear(true);
    return true;
  }
  if (count <= loads.GetCapacity()) return true;
  if (!loads.SetAllocSize(count)) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "QXTArray - Out of Memory");
    return false;
  }
  return true;
}

uint32_t QXAudioManager::GetPendingLoadCapacity() { return PendingLoads().GetCapacity(); }

void QXAudioManager::ClearPendingLoads() { PendingLoads().Clear(false); }

// Returns null when there is no implementation or it cannot create a sound, so callers must check.
// The copy gets an ID of its own: with the counter at 7, fetch_add returns 7, the copy becomes 8
// and the counter stays at 8.
QXGameSound* QXAudioManager::MakeCopy(const QXGameSound& source, uint32_t creationFlags) {
  QXAudioImplementation* implementation = s_implementation.load();
  QXGameSound* copy = implementation != nullptr ? implementation->CreateGameSound(source.GetResourceID()) : nullptr;
  if (copy == nullptr) return nullptr;
  copy->SetCreationFlags(creationFlags);
  copy->CopyFrom(source);
  copy->SetSoundID(m_soundIDCounter.fetch_add(1) + 1);
  return copy;
}

uint32_t QXAudioManager::RegisterSound(QXAudioMessage* message) {
  MemoryContextTracker context(kAudioContextSounds, true, __FILE__, __LINE__);
  auto* sound = static_cast<QXGameSound*>(message->m_pointer);
  if (sound == nullptr) return kMessageDone;
  // 1. Loading needs the I/O manager: try again next pass.
  if (IOManager::GetSingleton() == nullptr) {
    // The sound goes into a new message, while kMessageDone lets DispatchFromQueue give the
    // current node back. The sound is not in m_soundMap until the retry succeeds.
    Enqueue(kRegisterSound, message->m_soundID, message->m_value, message->m_pointer, nullptr, kZeroPoint);
    return kMessageDone;
  }
  QXAudioImplementation* implementation = s_implementation.load();
  // 2. A copy from the cache, or of a registered sound of the same file.
  QXGameSound* copy = nullptr;
  if ((sound->GetCreationFlags() & QXGameSound::kCreateNeverCache) == 0) {
    copy = FindInCache(sound->GetResourceKey(), sound->GetFormID(), sound->GetAlternateFormID(),
                       sound->GetCreationFlags());
  }
  if (copy == nullptr) {
    for (auto it = m_soundMap.Begin(); !it.IsEnd(); it.Next()) {
      QXGameSound* registered = *it.GetValue();
      // A registered sound that is still loading has nothing to copy yet. The new sound then goes
      // on to step 4, where it can join that load.
      if (registered->GetResourceKey() != sound->GetResourceKey() || registered->HasState(QXGameSound::kStateLoading)) {
        continue;
      }
      copy = implementation != nullptr ? implementation->CreateGameSound(QXResource::ID("")) : nullptr;
      if (copy != nullptr) {
        copy->CopyFrom(*registered);
        // UpdateSound sends a sound without this flag through its prepare step, which the copy
        // needs for itself even though its source was already prepared.
        copy->ClearState(QXGameSound::kStatePrepared);
      }
      // The first usable match ends the search even if no copy could be created; the new sound
      // then loads by itself.
      break;
    }
  }
  QXGameSound* registeredSound = sound;
  if (copy != nullptr) {
    // 3. The copy stands in for the new sound.
    copy->SetCreationFlags(sound->GetCreationFlags());
    copy->SetFinished(false);
    if (sound->GetCategory() != nullptr) copy->SetCategory(sound->GetCategory());
    if (sound->GetOutputModel() != nullptr) copy->SetOutputModel(sound->GetOutputModel());
    copy->SetStaticAttenuation(sound->GetStaticAttenuation());
    copy->ApplyVolume();
    // A cache hit by form ID can return another file than the one asked for. The copy plays this
    // time, and the requested file is queued for the cache so that a later lookup can find it by
    // its key. The new sound is released here only if no load task took it over.
    const bool substitute = copy->GetResourceKey() != sound->GetResourceKey();
    if (!substitute || !QueueCacheLoad(sound)) implementation->ReleaseGameSound(sound);
    // MakeCopy gave a cache copy an ID from the counter. The poster knows the sound by the
    // message's ID, and UpdateSound asserts that a sound's ID equals its map key.
    copy->SetSoundID(message->m_soundID);
    registeredSound = copy;
  } else {
    // 4. The new sound loads, or waits for a load of its file.
    sound->AddState(QXGameSound::kStateLoading);
    // True means another sound's load will complete this one, so no read is started. False makes
    // this sound do the loading, by one of three routes: external sounds load themselves,
    // priorities above the threshold go to an I/O task, and the rest, including one equal to the
    // threshold, read asynchronously.
    if (!JoinPendingLoad(sound)) {
      if ((sound->GetCreationFlags() & QXGameSound::kCreateExternal) != 0) {
        sound->LoadExternal();
      } else if (sound->GetPriority() > m_streamingPriorityThreshold) {
        NiPointer<QXSoundLoadTask> task(new QXSoundLoadTask(sound));
        IOManager::GetSingleton()->AddTask(task);
      } else {
        sound->LoadAsync();
      }
    }
  }
  // 5.
  m_soundMap.Insert(message->m_soundID, registeredSound);
  return kMessageDone;
}

// A sound whose wait cannot be recorded (the array could not grow) loads on
// its own instead: it is never left waiting for a load nobody completes.
bool QXAudioManager::JoinPendingLoad(QXGameSound* sound) {
  for (QXPendingSoundLoad& load : PendingLoads()) {
    if (!MatchesLoad(load, sound)) continue;
    return load.m_waitingSounds.Add(sound) != QXTArrayBase::kInvalidIndex;
  }
  // No load of this file is recorded yet, so this sound opens the record and loads. It is not in
  // the waiting list itself; UpdateSound calls CompletePendingLoad once its load has ended.
  QXPendingSoundLoad load;
  load.m_resourceKey = sound->GetResourceKey();
  load.m_formID = sound->GetFormID();
  PendingLoads().Add(load);
  return false;
}

// Ends the first matching record and hands the result to its waiting sounds: a copy of the loaded
// sound, or a failed load. Does nothing if no record matches, so UpdateSound may call it again for
// the same sound.
void QXAudioManager::CompletePendingLoad(QXGameSound* sound, bool success) {
  QXTArray<QXPendingSoundLoad>& loads = PendingLoads();
  for (uint32_t index = 0; index < loads.GetSize(); ++index) {
    QXPendingSoundLoad& load = loads[index];
    if (!MatchesLoad(load, sound)) continue;
    for (QXGameSound* waiting : load.m_waitingSounds) {
      if (success) {
        waiting->CopyFrom(*sound);
        waiting->ClearState(QXGameSound::kStateLoading);
      } else {
        waiting->FinishLoad(false);
      }
    }
    // This invalidates the load reference and shifts later entries, so the function returns at
    // once instead of going on with the loop.
    loads.RemoveRange(index, 1);
    return;
  }
}

void QXAudioManager::Update() {
  if (GetCurrentThreadId() != m_audioThreadID.load()) {
    QX_REPORT("Audio processing may not occur outside of the audio thread");
  }
  // 1.
  std::vector<uint32_t> removals;
  // Removals are only collected here, because RemoveSound takes entries out of the map this loop
  // is walking.
  for (auto it = m_soundMap.Begin(); !it.IsEnd(); it.Next()) {
    if (UpdateSound(*it.GetKey(), *it.GetValue())) removals.push_back(*it.GetKey());
  }
  // 2.
  m_soundStateLock.LockForRead();
  // Runs before the removals, so a sound that ends in this pass still has its last state
  // published. The read lock is enough, since RefreshSoundInfo looks entries up and stores into
  // their atomic fields without adding or removing any.
  for (auto it = m_soundMap.Begin(); !it.IsEnd(); it.Next()) {
    QXGameSound* sound = *it.GetValue();
    if (!sound->HasState(QXGameSound::kStateLoading)) RefreshSoundInfo(sound);
  }
  m_soundStateLock.UnlockRead();
  // 3.
  for (uint32_t soundID : removals) RemoveSound(soundID);
  for (uint32_t soundID : removals) ReleaseSoundInfo(soundID);
  // 4-5.
  QXAudioImplementation* implementation = s_implementation.load();
  if (implementation != nullptr && implementation->GetListener() != nullptr) {
    UpdateFollowedObjects();
    implementation->GetListener()->Update();
  }
}

// Moves one sound a step along from loading to loaded, prepared and finished. Returns true when
// the caller should remove it; it never removes the sound itself.
bool QXAudioManager::UpdateSound(uint32_t soundID, QXGameSound* sound) {
  QX_ASSERT(sound->GetSoundID() == soundID, nullptr);
  // 1. A loading sound waits, unless its asynchronous read has just ended.
  if (sound->HasState(QXGameSound::kStateLoading)) {
    if (!sound->HasState(QXGameSound::kStateAsyncRead) || !sound->IsAsyncReadComplete() || !sound->FinishAsyncLoad()) {
      return false;
    }
  }
  // Read only after FinishAsyncLoad, which may have just changed the flags tested below.
  const uint32_t state = sound->GetStateFlags();
  // 2. The load failed.
  if ((state & QXGameSound::kStateAlive) == 0) {
    CompletePendingLoad(sound, false);
    return true;
  }
  if ((state & QXGameSound::kStateLoaded) == 0) return false;  // 5. waits for a load it joined
  if ((state & QXGameSound::kStatePrepared) != 0) {
    // 3.
    sound->Update();
    // The flags are read again because Update may have stopped the sound. Requiring
    // kStatePlayRequested keeps a sound that is prepared but was never asked to play from counting
    // as stopped, and a paused one is kept as well.
    const uint32_t now = sound->GetStateFlags();
    if ((sound->GetCreationFlags() & QXGameSound::kCreateReleaseWhenStopped) != 0 &&
        (now & QXGameSound::kStatePlayRequested) != 0 &&
        (now & (QXGameSound::kStatePlaying | QXGameSound::kStatePaused)) == 0) {
      sound->SetFinished(true);
    }
    // A finished sound stays registered while it is loading or has a read pending, so it is not
    // released in the middle of a read.
    return sound->IsFinished() && !sound->HasState(QXGameSound::kStateLoading) && sound->GetReadPendingSince() == 0;
  }
  // 4. Loaded, not prepared yet.
  CompletePendingLoad(sound, true);
  AddToCache(sound);
  sound->Prepare();
  if (sound->HasState(QXGameSound::kStatePrepared)) {
    // The messages are moved to a local queue first, so one added to the sound's own queue during
    // the replay is not picked up again by this loop. The Update that follows lets the replayed
    // messages take effect in this same pass.
    QXAudioMessageQueue deferred;
    deferred.Swap(sound->GetDeferredMessages());
    while (QXAudioMessage* message = deferred.PopFront()) DispatchFromQueue(message, true);
    sound->Update();
  }
  return false;
}

void QXAudioManager::RemoveSound(uint32_t soundID) {
  QXGameSound* sound = nullptr;
  if (!m_soundMap.Remove(soundID, sound) || sound == nullptr) return;
  // Called while the sound still exists, with whether it was still alive, which is false after a
  // failed load.
  if (QXGameSound::ReleaseCallback callback = sound->GetReleaseCallback()) {
    callback(sound->GetReleaseUserData(), sound->HasState(QXGameSound::kStateAlive));
  }
  UnfollowSound(soundID);
  // The nodes belong to the message pools, so they go back to the free pool before the sound that
  // holds the queue is released.
  RecycleQueue(sound->GetDeferredMessages());
  if (QXAudioImplementation* implementation = s_implementation.load()) implementation->ReleaseGameSound(sound);
}

void QXAudioManager::RefreshSoundInfo(QXGameSound* sound) {
  QXSoundInfo* info = nullptr;
  // A sound without a published entry is skipped, not added. The caller holds m_soundStateLock.
  if (!m_soundStateMap.Lookup(sound->GetSoundID(), info)) return;
  info->m_soundID.store(sound->GetSoundID());
  // The percentage is published as a factor: 150 becomes 1.5.
  info->m_frequency.store(sound->GetFrequencyPercentage() / 100.0f);
  info->m_volume.store(sound->GetVolume());
  info->m_flags.store(sound->GetCreationFlags());
  info->m_duration.store(sound->GetDuration());
  info->m_playing.store(sound->HasState(QXGameSound::kStatePlaying) ? 1 : 0);
  info->m_playbackPosition.store(sound->GetPlaybackPosition());
}

// The map holds one reference for each object in it, dropped by UnfollowSound or
// ClearFollowedObjects. A null object is recorded too, and UpdateFollowedObjects answers it by
// fading the sound out.
void QXAudioManager::FollowObject(uint32_t soundID, NiAVObject* object) {
  UnfollowSound(soundID);
  if (object != nullptr) object->IncRefCount();
  m_followedObjects.Insert(soundID, object);
}

void QXAudioManager::UnfollowSound(uint32_t soundID) {
  NiAVObject* object = nullptr;
  if (m_followedObjects.Remove(soundID, object) && object != nullptr) object->DecRefCount();
}

void QXAudioManager::ClearFollowedObjects() {
  for (auto it = m_followedObjects.Begin(); !it.IsEnd(); it.Next()) {
    if (NiAVObject* object = *it.GetValue()) object->DecRefCount();
  }
  m_followedObjects.Clear();
}

void QXAudioManager::UpdateFollowedObjects() {
  std::vector<uint32_t> gone;
  for (auto it = m_followedObjects.Begin(); !it.IsEnd(); it.Next()) {
    const uint32_t soundID = *it.GetKey();
    QXGameSound* sound = FindSound(soundID);
    if (sound == nullptr) {
      // Collected and removed after the loop, because UnfollowSound changes the map being walked.
      gone.push_back(soundID);
      continue;
    }
    NiAVObject* object = *it.GetValue();
    if (object == nullptr) {
      FadeSound(soundID, kMuteAttenuation, 1000, kRelease);
    } else if (sound->HasState(QXGameSound::kStatePlaying | QXGameSound::kStateOutOfRange)) {
      sound->SetPosition(object->GetWorldTranslate());
    }
  }
  for (uint32_t soundID : gone) UnfollowSound(soundID);
}

void QXAudioManager::AddToCache(QXGameSound* sound) {
  // Both limits are inclusive: a sound of exactly the maximum size, or of priority 128, is still
  // cached.
  if (!IsCacheEnabled() || sound == nullptr || sound->GetSize() > m_maximumCachedSoundSize ||
      (sound->GetCreationFlags() & QXGameSound::kCreateNeverCache) != 0 || sound->GetPriority() > 128) {
    return;
  }
  MemoryContextTracker context(kAudioContextCache, true, __FILE__, __LINE__);
  QXSpinLockGuard guard(&m_cacheLock);
  // One entry for each resource key; the lock is held from this test to the insertion, so no other
  // thread can add the same key in between.
  for (const QXGameSound* cached : m_cache) {
    if (cached != nullptr && cached->GetResourceKey() == sound->GetResourceKey()) return;
  }
  QXGameSound* copy = MakeCopy(*sound, sound->GetCreationFlags() | QXGameSound::kCreateCacheCopy);
  if (copy == nullptr) return;
  copy->SetCreationFlags(sound->GetCreationFlags() | QXGameSound::kCreateCacheCopy);
  m_cache.insert(m_cache.begin(), copy);
  m_cacheBytes += copy->GetSize();
  TrimCache(copy);
}

// Evicts from the back, where the least recently used sounds are, until the bytes fit. The caller
// holds m_cacheLock. With new, A and P from front to back and P marked kCreateNeverEvict, P moves
// to the front, A is released, and the loop stops at the new sound even if the cache is still too
// large. That stop also ends the loop when everything else is protected.
void QXAudioManager::TrimCache(QXGameSound* added) {
  QXAudioImplementation* implementation = s_implementation.load();
  while (m_cacheBytes > m_initialCacheSize && !m_cache.empty() && m_cache.back() != added) {
    QXGameSound* oldest = m_cache.back();
    m_cache.pop_back();
    if (oldest == nullptr) {
      QX_REPORT("NULL Sound in Sound cache.");
      continue;
    }
    if ((oldest->GetCreationFlags() & QXGameSound::kCreateNeverEvict) != 0) {
      m_cache.insert(m_cache.begin(), oldest);
      continue;
    }
    m_cacheBytes -= oldest->GetSize();
    if (implementation != nullptr) implementation->ReleaseGameSound(oldest);
  }
}

// Returns a fresh copy, never the cached sound itself, or null. An exact key wins; then sounds
// with the form ID, and only if there are none, those with the alternate one, chosen at random
// among the candidates. If form 5 has no entry and alternate 7 has two, one of those two is
// picked.
QXGameSound* QXAudioManager::FindInCache(uint32_t resourceKey, uint32_t formID, uint32_t alternateFormID,
                                         uint32_t creationFlags) {
  MemoryContextTracker context(kAudioContextCache, true, __FILE__, __LINE__);
  QXSpinLockGuard guard(&m_cacheLock);
  QXGameSound* used = nullptr;
  for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
    if (*it != nullptr && (*it)->GetResourceKey() == resourceKey) {
      used = *it;
      m_cache.erase(it);
      // Moving the hit to the front keeps the list in order of use for TrimCache. The erase
      // invalidates the iterator, hence the break right after. Hits by form ID keep their place.
      m_cache.insert(m_cache.begin(), used);
      break;
    }
  }
  if (used == nullptr) {
    std::vector<QXGameSound*> byForm;
    std::vector<QXGameSound*> byAlternate;
    for (QXGameSound* cached : m_cache) {
      if (cached == nullptr) continue;
      if (formID != 0 && cached->GetFormID() == formID) byForm.push_back(cached);
      if (alternateFormID != 0 && cached->GetFormID() == alternateFormID) byAlternate.push_back(cached);
    }
    const std::vector<QXGameSound*>& candidates = !byForm.empty() ? byForm : byAlternate;
    if (!candidates.empty()) used = candidates[GetSharedRandomNumberGenerator().GetRandom(static_cast<uint32_t>(candidates.size()))];
  }
  if (used == nullptr) return nullptr;
  QXGameSound* copy = MakeCopy(*used, creationFlags);
  if (copy != nullptr) copy->ClearState(QXGameSound::kStatePrepared);
  return copy;
}

bool QXAudioManager::IsInCache(uint32_t resourceKey) {
  if (resourceKey == 0 || !IsCacheEnabled()) return false;
  QXSpinLockGuard guard(&m_cacheLock);
  for (const QXGameSound* cached : m_cache) {
    if (cached != nullptr && cached->GetResourceKey() == resourceKey) return true;
  }
  return false;
}

void QXAudioManager::ClearCache() {
  QXSpinLockGuard guard(&m_cacheLock);
  ClearCacheLocked();
}

// Takes no lock itself; the caller must hold m_cacheLock, as ClearCache does.
void QXAudioManager::ClearCacheLocked() {
  QXAudioImplementation* implementation = s_implementation.load();
  for (QXGameSound* cached : m_cache) {
    if (cached != nullptr && implementation != nullptr) implementation->ReleaseGameSound(cached);
  }
  m_cache.clear();
  m_cacheBytes = 0;
}

// True means the load task now has the sound and the caller must not release it; false leaves it
// with the caller. IsInCache takes m_cacheLock, so this must not be called with that lock held.
bool QXAudioManager::QueueCacheLoad(QXGameSound* sound) {
  IOManager* manager = IOManager::GetSingleton();
  if (manager == nullptr || sound == nullptr || sound->GetSize() > m_maximumCachedSoundSize ||
      (sound->GetCreationFlags() & QXGameSound::kCreateNeverCache) != 0 || sound->GetPriority() > 128 ||
      IsInCache(sound->GetResourceKey())) {
    return false;
  }
  // Flags and state are set before the task is added, since an I/O thread may start on it at once.
  sound->SetCreationFlags(sound->GetCreationFlags() | QXGameSound::kCreateCacheCopy);
  sound->AddState(QXGameSound::kStateLoading);
  NiPointer<QXSoundLoadTask> task(new QXSoundCacheLoadTask(sound));
  manager->AddTask(task);
  return true;
}

uint32_t QXAudioManager::GetCacheByteTotal() {
  // The total changes together with the list under this lock, so a reader does not see it halfway
  // through an insertion or a trim.
  QXSpinLockGuard guard(&m_cacheLock);
  return m_cacheBytes;
}

uint32_t QXAudioManager::GetCacheCount() {
  QXSpinLockGuard guard(&m_cacheLock);
  return static_cast<uint32_t>(m_cache.size());
}
