/*
 * Loads sound files as queued I/O tasks and keeps the manager's count of outstanding loads true.
 * The constructor adds one and EndLoad takes it off, whether the task runs, is cancelled or is
 * simply destroyed. The cache variant also owns its sound and gives it up before it ends the load.
 */
#include "QXAudio/QXSoundLoadTask.h"

#include "QXAudio/QXAudioImplementation.h"
#include "QXAudio/QXAudioManager.h"
#include "QXAudio/QXGameSound.h"

namespace {

// The manager when it exists and takes messages, without the assertion of
// GetSingleton (a load may outlive the manager's initialised state).
QXAudioManager* InitializedManager() {
  QXAudioManager* manager = QXAudioManager::GetSingleton();
  return manager != nullptr && (manager->GetFlags() & QXAudioManager::kFlagInitialized) != 0 ? manager : nullptr;
}

}  // namespace

QXSoundLoadTask::QXSoundLoadTask(QXGameSound* sound) : QueuedFile(GetIOPriority(sound), nullptr), m_sound(sound) {
  QXAudioManager::GetLoadTaskCount().fetch_add(1);
}

QXSoundLoadTask::~QXSoundLoadTask() { EndLoad(); }

void QXSoundLoadTask::EndLoad() {
  // exchange returns the old value, so only the first of several calls lowers the count.
  if (!m_ended.exchange(true)) QXAudioManager::GetLoadTaskCount().fetch_sub(1);
}

uint32_t QXSoundLoadTask::GetIOPriority(const QXGameSound* sound) {
  // Priority 128 gives 0, while 129 or a null sound gives 4.
  return sound != nullptr && sound->GetPriority() <= 128 ? 0 : 4;
}

void QXSoundLoadTask::Run() {
  if (InitializedManager() != nullptr) m_sound->LoadSync();
  EndLoad();
}

void QXSoundLoadTask::OnCancel(int32_t previousState, QXTask* cancellingTask) {
  QueuedFile::OnCancel(previousState, cancellingTask);
  if (InitializedManager() != nullptr) {
    m_sound->ClearState(QXGameSound::kStateFading);
    // Reports the load as failed, so the sound does not stay marked as loading.
    m_sound->FinishLoad(false);
  }
  EndLoad();
}

void QXSoundCacheLoadTask::Run() {
  QXAudioManager* manager = InitializedManager();
  // The cache is asked first, so a file already there is not read again.
  if (manager != nullptr && !manager->IsInCache(m_sound->GetResourceKey()) && m_sound->LoadSync() &&
      m_sound->HasState(QXGameSound::kStateAlive)) {
    manager->AddToCache(m_sound);
  }
  // Comes before EndLoad, so the load counts as outstanding until the sound is handed over or
  // released.
  DestroySound();
  EndLoad();
}

void QXSoundCacheLoadTask::OnCancel(int32_t previousState, QXTask* cancellingTask) {
  QueuedFile::OnCancel(previousState, cancellingTask);
  m_sound->FinishLoad(false);
  DestroySound();
  EndLoad();
}

void QXSoundCacheLoadTask::DestroySound() {
  QXGameSound* sound = m_sound;
  // Cleared first, so a second call finds nothing to destroy.
  m_sound = nullptr;
  if (sound == nullptr) return;
  QXAudioManager* manager = QXAudioManager::GetSingleton();
  if (manager != nullptr &&
      manager->PostSimpleMessage(QXAudioManager::kDestroySound, 0, 0, sound)) {
    return;
  }
  if (QXAudioImplementation* implementation = QXAudioManager::GetAudioImplementation()) {
    implementation->ReleaseGameSound(sound);
  }
}
