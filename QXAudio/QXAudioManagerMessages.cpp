// The handling of each message type on the audio thread.

#include "QXAudio/QXAudioManager.h"

#include "QXAudio/QXAudioClock.h"
#include "QXAudio/QXAudioDebugData.h"
#include "QXAudio/QXAudioImplementation.h"
#include "QXAudio/QXAudioListener.h"
#include "QXAudio/QXAudioMemoryContexts.h"
#include "QXAudio/QXAudioThread.h"
#include "QXAudio/QXGameSound.h"
#include "QXAudio/QXISoundCategory.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"

#include "Platform/Gamebryo/NiAVObject.h"

#include <algorithm>
#include <cstring>

// Looks only in m_soundMap, so a sound that is built but not yet registered, or already removed,
// gives null. ProcessMessage relies on this to drop messages for sounds that are gone.
QXGameSound* QXAudioManager::FindSound(uint32_t soundID) const {
  QXGameSound* sound = nullptr;
  return m_soundMap.Lookup(soundID, sound) ? sound : nullptr;
}

// Hands the message node to the sound's own deferred queue until the sound is ready. The
// kMessageKept answer tells the caller that the node is in use and must not be recycled.
// ReleaseAllSounds recycles whatever still waits there.
uint32_t QXAudioManager::Defer(QXAudioMessage* message, QXGameSound* sound) {
  sound->GetDeferredMessages().PushBack(message);
  return kMessageKept;
}

// Keeps a message for another attempt, with at most one live message per sound and type: an older
// one waiting for the same pair is neutralised, so the newest request wins. Nodes are retyped in
// place and not unlinked, which keeps the walk over m_next valid.
uint32_t QXAudioManager::Retry(QXAudioMessage* message) {
  for (QXAudioMessage* waiting = m_retryList.GetFront(); waiting != nullptr; waiting = waiting->m_next) {
    if (waiting->m_soundID != message->m_soundID || waiting->m_type != message->m_type) continue;
    // A started fade that was to end in a release still owes that release when a newer fade
    // replaces it. It therefore becomes a plain kRelease and not type 0, or the sound would never
    // be marked finished by it.
    const bool releases = waiting->m_type == kFade && waiting->m_fadeStarted && waiting->m_fadeEndType == kRelease;
    waiting->m_type = releases ? static_cast<uint32_t>(kRelease) : 0u;
  }
  m_retryList.PushBack(message);
  return kMessageKept;
}

// Runs one message in two stages: first the types that need no registered sound, then, after the
// lookup by m_soundID, those that act on one. kMessageDone leaves the node with the caller, while
// kMessageKept means Defer, Retry or a deferred queue now holds it. Some handlers call this again
// with a changed type, so the answer must be passed on unchanged.
uint32_t QXAudioManager::ProcessMessage(QXAudioMessage* message) {
  MemoryContextTracker context(kAudioContextMessages, true, __FILE__, __LINE__);
  const uint32_t now = QXAudioClock::Now();
  QXAudioImplementation* implementation = s_implementation.load();
  switch (message->m_type) {
    case kInitializeBackEnd:
      return HandleInitializeBackEnd(message);
    case kShutdownBackEnd:
      return HandleShutdownBackEnd();
    case kRegisterSound:
      return RegisterSound(message);
    case kStopAndReleaseAll:
      // Without a semaphore the sounds are only stopped and marked finished. With one, a waiting
      // thread is woken after everything has been released, so the release of the semaphore has to
      // stay last.
      if (message->m_pointer == nullptr) {
        StopAllSounds();
        return kMessageDone;
      }
      StopAndReleaseEverySound();
      ReleaseSemaphore(*static_cast<HANDLE*>(message->m_pointer), 1, nullptr);
      return kMessageDone;
    case kDestroySound: {
      auto* object = static_cast<QXGameSound*>(message->m_pointer);
      if (object == nullptr) return kMessageDone;
      // Compares pointers and not just IDs, so a different sound registered under the same ID does
      // not prevent this one from being released.
      if (FindSound(object->GetSoundID()) == object) {
        // The map still owns it: freeing it here would leave the map pointing at nothing.
        QX_REPORT("Releasing an audio resource that's still in the Sound Map.");
        return kMessageDone;
      }
      if (implementation != nullptr) implementation->ReleaseGameSound(object);
      return kMessageDone;
    }
    case kStopSoundsOnObject: {
      // The pointer field carries a plain integer here, a mask of creation flags. A mask of 0
      // stops each sound that follows the object; otherwise a sound needs at least one of the
      // mask's flags to be stopped.
      const uint32_t mask = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(message->m_pointer));
      for (auto it = m_followedObjects.Begin(); !it.IsEnd(); it.Next()) {
        if (*it.GetValue() != message->m_object) continue;
        QXGameSound* sound = FindSound(*it.GetKey());
        if (sound == nullptr) continue;
        if (mask == 0 || (sound->GetCreationFlags() & mask) != 0) sound->Stop();
        if ((sound->GetCreationFlags() & (QXGameSound::kCreateEnvelopeFast | QXGameSound::kCreateEnvelopeSlow)) != 0) {
          sound->SetCreationFlags(sound->GetCreationFlags() | QXGameSound::kCreateReleaseWhenStopped);
        }
      }
      return kMessageDone;
    }
    case kChangeFollowedObject: {
      auto* oldObject = static_cast<NiAVObject*>(message->m_pointer);
      NiAVObject* newObject = message->m_object;
      // The followers are gathered first and the change is then posted, so m_followedObjects is
      // not altered while it is iterated. Each sound gets its new position before the follow
      // message, the same order SetSoundObjectToFollow uses. The old object is only compared by
      // address and never dereferenced.
      std::vector<uint32_t> following;
      for (auto it = m_followedObjects.Begin(); !it.IsEnd(); it.Next()) {
        if (*it.GetValue() == oldObject) following.push_back(*it.GetKey());
      }
      for (uint32_t soundID : following) {
        PostMessage(kSetPosition, soundID, 0, nullptr, nullptr,
                    newObject != nullptr ? newObject->GetWorldTranslate() : kZeroPoint);
        PostMessage(kFollowObject, soundID, 0, nullptr, newObject, kZeroPoint);
      }
      return kMessageDone;
    }
    case kCacheAndRelease: {
      auto* object = static_cast<QXGameSound*>(message->m_pointer);
      AddToCache(object);
      if (object != nullptr && implementation != nullptr) implementation->ReleaseGameSound(object);
      return kMessageDone;
    }
    case kSuspendThread:
      return HandleSuspend(message);
    case kListenerPosition:
    case kListenerFront:
    case kListenerUp: {
      QXAudioListener* listener = implementation != nullptr ? implementation->GetListener() : nullptr;
      if (listener == nullptr) return kMessageDone;
      // Front and up arrive as separate messages, and each is combined with the listener's current
      // other vector. Between the two, the listener briefly has one new and one old vector.
      if (message->m_type == kListenerPosition) {
        listener->SetPosition(message->m_point);
      } else if (message->m_type == kListenerFront) {
        listener->SetOrientation(message->m_point, listener->GetUp());
      } else {
        listener->SetOrientation(listener->GetFront(), message->m_point);
      }
      return kMessageDone;
    }
    case kCreateDebugData:
      if (m_debugData == nullptr) m_debugData = new QXAudioDebugData();
      return kMessageDone;
    case kDebugSnapshot:
      TakeDebugSnapshot(message->m_value);
      return kMessageDone;
    case kDestroyDebugData:
      delete m_debugData;
      m_debugData = nullptr;
      return kMessageDone;
    case kCategoryMessage:
      return HandleCategoryMessage(message);
    case kReapplyVolumes:
      for (auto it = m_soundMap.Begin(); !it.IsEnd(); it.Next()) (*it.GetValue())->ApplyVolume();
      return kMessageDone;
    default:
      break;
  }

  QXGameSound* sound = FindSound(message->m_soundID);
  // Messages may outlive their sound, for instance a stop posted just after a release, so an
  // unknown ID is an ordinary case and ends quietly.
  if (sound == nullptr) return kMessageDone;
  const bool ready = sound->IsReady();
  switch (message->m_type) {
    case kPlay:
      return ready ? HandlePlay(sound) : Defer(message, sound);
    case kPause:
      if (!ready) return Defer(message, sound);
      if (sound->HasState(QXGameSound::kStatePlaying)) sound->Pause();
      return kMessageDone;
    case kResume:
      if (!ready) return Defer(message, sound);
      if (sound->HasState(QXGameSound::kStatePaused)) {
        // The play callback runs before the sound starts, as in HandlePlay, so a resume notifies
        // its owner just as a first play does.
        sound->RunPlayCallback();
        sound->Play();
      }
      return kMessageDone;
    case kStop:
      if (!ready) return Defer(message, sound);
      sound->Stop();
      return kMessageDone;
    case kPlayAtTime:
      // The signed difference keeps the test right when the tick counter wraps. With now 100 and a
      // start of 150 it is -50, so the message waits; with now 5 and a start of 0xFFFFFFF0 it is
      // 21, so the sound plays.
      if (static_cast<int32_t>(now - message->m_value) < 0) return Retry(message);
      // Once due, the message turns into an ordinary play before it is handled again. If the sound
      // is not ready, it is then deferred as kPlay and the time is not tested a second time.
      message->m_type = kPlay;
      return ProcessMessage(message);
    case kMute:
    case kUnmute:
      if (!ready) return Defer(message, sound);
      sound->SetFadeAttenuation(message->m_type == kMute ? kMuteAttenuation : 0);
      sound->ApplyVolume();
      return kMessageDone;
    case kFadeToCategory: {
      QXISoundCategory* category = sound->GetCategory();
      if (category == nullptr) return kMessageDone;
      if (!ready) return Retry(message);
      // Does not fade here but posts a kFade aimed at the category's attenuation. The duration is
      // the low 16 bits of the value, and the point's x passes on the end type.
      FadeSound(message->m_soundID, category->GetAttenuation(), message->m_value & 0xFFFF,
                static_cast<uint32_t>(message->m_point.x));
      return kMessageDone;
    }
    case kSetVolume:
    case kSetFrequency:
    case kSetDistances:
      // A finished sound that is not ready drops the setting instead of storing a message for it.
      if (!ready) return sound->IsFinished() ? kMessageDone : Defer(message, sound);
      if (message->m_type == kSetVolume) {
        // Fractions travel as integer thousandths: a value of 750 sets a volume of 0.75. For
        // distances the maximum comes in the pointer field, so value 1500 with pointer 40000 gives
        // 1.5 and 40.0.
        sound->SetVolume(message->m_value / 1000.0f);
      } else if (message->m_type == kSetFrequency) {
        sound->SetFrequency(message->m_value / 1000.0f);
      } else {
        const auto maximum = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(message->m_pointer));
        sound->SetMinMaxDistance(message->m_value / 1000.0f, maximum / 1000.0f);
      }
      return kMessageDone;
    case kSetFrequencyVariance:
      sound->SetFrequencyVariance(static_cast<uint8_t>(message->m_value & 0xFF));
      return kMessageDone;
    case kFade:
      return HandleFade(message, sound, now);
    case kSetPosition: {
      if (ready) {
        sound->SetPosition(message->m_point);
        return kMessageDone;
      }
      // Only the latest position matters while the sound is not ready, so at most one is kept, at
      // the front of the deferred queue. With a play waiting, position A goes ahead of it; a later
      // position B overwrites A's point and its own node is finished with.
      QXAudioMessage* front = sound->GetDeferredMessages().GetFront();
      if (front != nullptr && front->m_type == kSetPosition) {
        front->m_point = message->m_point;
        return kMessageDone;
      }
      sound->GetDeferredMessages().PushFront(message);
      return kMessageKept;
    }
    case kStorePosition:
      sound->StorePosition(message->m_point);
      return kMessageDone;
    case kSetStaticAttenuation:
      sound->SetStaticAttenuation(static_cast<uint16_t>(message->m_value));
      sound->ApplyVolume();
      return kMessageDone;
    case kSetSpareAttenuation:
      sound->SetSpareAttenuation(static_cast<uint16_t>(message->m_value));
      sound->ApplyVolume();
      return kMessageDone;
    case kSetAttenuationCurve: {
      // Five 16-bit values, 10 bytes, are packed into the 12 bytes of the point. They are copied
      // as raw bytes because the floats there have no meaning as numbers.
      uint16_t points[5];
      static_assert(sizeof(points) <= sizeof(message->m_point));
      std::memcpy(points, &message->m_point, sizeof(points));
      sound->SetAttenuationCurve(points);
      return kMessageDone;
    }
    case kRelease:
      // Only marks the sound; it stays in m_soundMap after this message. Handlers such as
      // HandleFade can therefore still use the pointer after processing a release.
      sound->SetFinished(true);
      sound->ClearState(QXGameSound::kStateFading);
      return kMessageDone;
    case kFollowObject:
      FollowObject(message->m_soundID, message->m_object);
      return kMessageDone;
    case kStopFollowing:
      UnfollowSound(message->m_soundID);
      return kMessageDone;
    case kSetReleaseCallback:
      sound->SetReleaseCallback(reinterpret_cast<QXGameSound::ReleaseCallback>(message->m_pointer), message->m_value);
      return kMessageDone;
    case kSetPlayCallback:
      sound->SetPlayCallback(reinterpret_cast<QXGameSound::PlayCallback>(message->m_pointer), message->m_value);
      return kMessageDone;
    case kSeek:
      if (!ready) return Defer(message, sound);
      sound->Seek(message->m_value);
      return kMessageDone;
    case kPlayAtListener: {
      uint32_t flags = sound->GetCreationFlags() & ~QXGameSound::kCreateAtListener;
      if (message->m_value != 0) flags |= QXGameSound::kCreateAtListener;
      sound->SetCreationFlags(flags);
      sound->Update3D();
      return kMessageDone;
    }
    case kSetPriority:
      sound->SetPriority(message->m_value);
      return kMessageDone;
    case kSetCategory: {
      auto* category = static_cast<QXISoundCategory*>(message->m_pointer);
      // Setting the same category again must not start another fade.
      if (category == sound->GetCategory()) return kMessageDone;
      // Only a playing sound needs a fade to the new level. One that is not playing picks up the
      // category's attenuation in HandlePlay.
      if (category != nullptr && sound->HasState(QXGameSound::kStatePlaying)) {
        FadeSound(message->m_soundID, category->GetAttenuation(), message->m_value & 0xFFFF, 0);
      }
      sound->SetCategory(category);
      return kMessageDone;
    }
    case kSetOutputModel:
      sound->SetOutputModel(static_cast<QXISoundOutputModel*>(message->m_pointer));
      return kMessageDone;
    default:
      // 0 (neutralised), 3, 9, 17, 33-37 and unknown types.
      return kMessageDone;
  }
}

uint32_t QXAudioManager::HandleInitializeBackEnd(QXAudioMessage* message) {
  QXAudioImplementation* implementation = s_implementation.load();
  const bool initialized = implementation != nullptr && implementation->Initialize(m_settings);
  // The outcome is stored before the semaphore is released, so the woken thread can read it from
  // the flags. The semaphore is released on failure too; otherwise the waiter would hang.
  m_flags.fetch_or(initialized ? kFlagBackEndInitialized : kFlagBackEndFailed);
  if (HANDLE* semaphore = static_cast<HANDLE*>(message->m_pointer)) ReleaseSemaphore(*semaphore, 1, nullptr);
  return kMessageDone;
}

// Does its work only on the audio thread; from elsewhere it returns without effect. The order
// matters: sounds are stopped, then released, and only then is the implementation that releases
// them shut down. The thread is told to stop even when there is no implementation.
uint32_t QXAudioManager::HandleShutdownBackEnd() {
  if (m_thread == nullptr || GetCurrentThreadId() != m_audioThreadID.load()) return kMessageDone;
  if (QXAudioImplementation* implementation = s_implementation.load()) {
    SetCacheEnabled(false);
    StopAllSounds();
    Sleep(100);
    ReleaseAllSounds();
    implementation->Shutdown();
    m_flags.fetch_and(~kFlagBackEndInitialized);
  }
  m_thread->SetStop();
  return kMessageDone;
}

// Removes nothing from m_soundMap, so the iteration stays valid and the sounds remain registered,
// marked finished. Taking them out is a separate step, as in ReleaseAllSounds.
void QXAudioManager::StopAllSounds() {
  for (auto it = m_soundMap.Begin(); !it.IsEnd(); it.Next()) {
    QXGameSound* sound = *it.GetValue();
    sound->Stop();
    sound->SetFinished(true);
    sound->ClearState(QXGameSound::kStateFading);
  }
}

void QXAudioManager::ReleaseAllSounds() {
  QXAudioImplementation* implementation = s_implementation.load();
  for (auto it = m_soundMap.Begin(); !it.IsEnd(); it.Next()) {
    QXGameSound* sound = *it.GetValue();
    // The deferred nodes go back to the pool while the sound still exists, since its queue cannot
    // be reached after the release.
    RecycleQueue(sound->GetDeferredMessages());
    if (implementation != nullptr) implementation->ReleaseGameSound(sound);
  }
  m_soundMap.Clear();
  // Other threads look up published states through this map, so emptying it takes the write side
  // of the lock. The records are kept on the free stack for reuse, not deleted.
  m_soundStateLock.LockForWrite();
  for (auto it = m_soundStateMap.Begin(); !it.IsEnd(); it.Next()) m_soundInfoFreeStack.push_back(*it.GetValue());
  m_soundStateMap.Clear();
  m_soundStateLock.UnlockWrite();
  ClearFollowedObjects();
  RecycleQueue(m_retryList);
}

void QXAudioManager::StopAndReleaseEverySound() {
  StopAllSounds();
  // A sound being read by a load task goes only once the read has ended.
  while (GetLoadTaskCount().load() > 0) Sleep(1);
  // RemoveSound takes entries out of m_soundMap, so the IDs are copied before the first removal.
  std::vector<uint32_t> soundIDs;
  for (auto it = m_soundMap.Begin(); !it.IsEnd(); it.Next()) soundIDs.push_back(*it.GetKey());
  for (uint32_t soundID : soundIDs) RemoveSound(soundID);
  ReleaseAllSounds();  // the state records, followed objects and retries that remain
  ClearPendingLoads();
  ClearCache();
  // Sounds built but not registered yet go with their registration, which
  // becomes a neutralised message. The processed queue belongs to this
  // thread; the posting one is taken under the queue lock.
  QXAudioImplementation* implementation = s_implementation.load();
  // The lock stays held to the end of the function, so no thread can post into a queue while it is
  // walked. Neutralised nodes stay linked and later pass through ProcessMessage without effect.
  QXSpinLockGuard guard(&m_queueLock);
  for (QXAudioMessageQueue& queue : m_queues) {
    for (QXAudioMessage* queued = queue.GetFront(); queued != nullptr; queued = queued->m_next) {
      if (queued->m_type != kRegisterSound) continue;
      if (implementation != nullptr && queued->m_pointer != nullptr) {
        implementation->ReleaseGameSound(static_cast<QXGameSound*>(queued->m_pointer));
      }
      queued->m_type = 0;
      queued->m_pointer = nullptr;
    }
  }
}

uint32_t QXAudioManager::HandlePlay(QXGameSound* sound) {
  uint32_t attenuation = sound->GetFadeAttenuation();
  bool paused = false;
  if (QXISoundCategory* category = sound->GetCategory()) {
    // The category's level is folded into the fade attenuation: with a fade of 0 and a category at
    // 600, the sound starts at 600. This is why kFadeToCategory and kSetCategory use the
    // category's attenuation as their fade target.
    attenuation += category->GetAttenuation();
    paused = category->GetRuntimeFlag2();
  }
  sound->ApplyFrequency();
  sound->SetFadeAttenuation(static_cast<uint16_t>(attenuation));
  sound->ApplyVolume();
  sound->RunPlayCallback();
  sound->Play();
  // The sound is started before it is paused, so the play callback has run even when the category
  // holds the sound back.
  if (paused) sound->Pause();
  sound->AddState(QXGameSound::kStatePlayRequested);
  return kMessageDone;
}

// Advances a fade by one step per call and keeps itself alive through Retry until the end tick.
// The first call on a ready sound fixes the start level and times, so waiting for a load does not
// use up the fade.
uint32_t QXAudioManager::HandleFade(QXAudioMessage* message, QXGameSound* sound, uint32_t now) {
  if (!sound->IsReady()) return Retry(message);
  if (!message->m_fadeStarted) {
    // The value packs the target above the duration: 0x0FA001F4 means attenuation 4000 over 500
    // ms. Durations below 100 ms are raised to 100, and 16 bits limit them to 65535.
    const uint32_t duration = std::max<uint32_t>(message->m_value & 0xFFFF, 100);
    message->m_fadeStarted = true;
    message->m_fadeStartTick = now;
    message->m_fadeEndTick = now + duration;
    // Starting from the current attenuation lets a fade that replaces another continue from the
    // level reached, without a jump.
    message->m_fadeStart = sound->GetFadeAttenuation();
    message->m_fadeTarget = static_cast<uint16_t>(message->m_value >> 16);
    message->m_fadeEndType = static_cast<uint32_t>(message->m_point.x);
    sound->AddState(QXGameSound::kStateFading);
  }
  if (static_cast<int32_t>(now - message->m_fadeEndTick) < 0) {
    const int64_t start = message->m_fadeStart;
    const int64_t span = static_cast<int64_t>(message->m_fadeEndTick - message->m_fadeStartTick);
    const int64_t elapsed = static_cast<int64_t>(now - message->m_fadeStartTick);
    // Linear interpolation: from 4000 to 0 over 500 ms, 125 ms in, gives 4000 - 4000 * 125 / 500 =
    // 3000. The 64-bit signed types are needed because the difference can be negative and the
    // product can exceed 32 bits.
    const int64_t value =
        span == 0 ? message->m_fadeTarget : start + (message->m_fadeTarget - start) * elapsed / span;
    sound->SetFadeAttenuation(static_cast<uint16_t>(value));
    sound->ApplyVolume();
    return Retry(message);
  }
  sound->SetFadeAttenuation(message->m_fadeTarget);
  sound->ClearState(QXGameSound::kStateFading);
  uint32_t result = kMessageDone;
  if (message->m_fadeEndType != 0) {
    // The same node is reused for the end action, so the ID and type are saved before Reset and
    // written back after it.
    const uint32_t soundID = message->m_soundID;
    const uint32_t endType = message->m_fadeEndType;
    message->Reset();
    message->m_soundID = soundID;
    message->m_type = endType;
    // An end message that waits has already put the node on its queue.
    result = ProcessMessage(message);
  }
  if (QXGameSound* still = FindSound(sound->GetSoundID()); still == sound) sound->ApplyVolume();
  return result;
}

// Applies one message to each sound of a category. The inner type travels in m_soundID, which is
// free because the outer message names no sound. A category fade of 500 ms arrives as type 53 with
// ID 12 and value 500, and each member then handles its own type 12.
uint32_t QXAudioManager::HandleCategoryMessage(QXAudioMessage* message) {
  const uint32_t inner = message->m_soundID;
  // Only types 4 to 16 can be applied to a category. A plain kFade (18) is outside that range;
  // kFadeToCategory is the fade that can be sent this way.
  if (inner < kPlay || inner > kReapplyVolumes) return kMessageDone;
  auto* category = static_cast<QXISoundCategory*>(message->m_pointer);
  message->m_type = inner;
  message->m_pointer = nullptr;
  QX_ASSERT(category != nullptr, "Both Category and Message must be non-NULL when applying a message to a category.");
  if (category == nullptr) return kMessageDone;
  // Members are listed first so that no iterator on m_soundMap is open while their messages are
  // processed.
  std::vector<uint32_t> members;
  for (auto it = m_soundMap.Begin(); !it.IsEnd(); it.Next()) {
    QXISoundCategory* own = (*it.GetValue())->GetCategory();
    if (own != nullptr && own->IsInCategory(category)) members.push_back(*it.GetKey());
  }
  for (uint32_t soundID : members) {
    // Each member needs its own node because a handler may keep it in a deferred queue or the
    // retry list. A copy that is not kept goes back to the pool here; when no copy can be had,
    // that sound is skipped.
    QXAudioMessage* copy = CloneMessage(*message);
    if (copy == nullptr) continue;
    copy->m_soundID = soundID;
    if (ProcessMessage(copy) != kMessageKept) RecycleToFreePool(copy);
  }
  return kMessageDone;
}

void QXAudioManager::TakeDebugSnapshot(uint32_t mode) {
  // A snapshot that is still marked ready is left alone, and this request is dropped.
  if (m_debugData == nullptr || m_debugData->IsSnapshotReady()) return;
  const bool everySound = m_debugData->GetMode() != 0;
  std::vector<QXAudioDebugDataEntry> entries;
  auto take = [&](const QXGameSound* sound) {
    if (sound == nullptr || everySound || sound->HasState(QXGameSound::kStatePlaying)) entries.emplace_back(sound);
  };
  // Mode 0 records the registered sounds, which belong to the audio thread and need no lock. Other
  // modes record the cache, which is read under its lock; the lock is released before the entries
  // are published.
  if (mode == 0) {
    for (auto it = m_soundMap.Begin(); !it.IsEnd(); it.Next()) take(*it.GetValue());
  } else {
    QXSpinLockGuard guard(&m_cacheLock);
    for (const QXGameSound* sound : m_cache) take(sound);
  }
  m_debugData->PublishSnapshot(std::move(entries), mode);
}
