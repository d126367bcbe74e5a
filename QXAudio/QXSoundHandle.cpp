/*
 * Turns calls on a handle into manager requests keyed by sound ID. Each operation first looks up
 * the manager, and a null result, from an empty handle or an absent manager, makes it return false
 * with nothing changed. The queries share ReadState, while the local state records what was last
 * asked for, not what the sound is doing.
 */
#include "QXAudio/QXSoundHandle.h"

#include "QXAudio/QXAudioManager.h"

namespace {

// The manager for a handle that has a sound.
QXAudioManager* Manager(uint32_t soundID) {
  return soundID != QXAudioManager::kNoSound ? QXAudioManager::GetSingleton() : nullptr;
}

}  // namespace

void QXSoundHandle::Clear() {
  m_soundID = kNoSound;
  m_stateAssumed = 0;
  m_localState = kStateNone;
}

void QXSoundHandle::Assign(uint32_t soundID) {
  // Drops the assumed flag and local state of the previous sound, which would otherwise answer for
  // the new one.
  Clear();
  m_soundID = soundID;
}

bool QXSoundHandle::Play() {
  QXAudioManager* manager = Manager(m_soundID);
  if (manager == nullptr) return false;
  // Recorded at the request, so a handle with an assumed state reports playing before the audio
  // thread has acted.
  m_localState = kStatePlay;
  manager->PlaySound(m_soundID);
  return true;
}

bool QXSoundHandle::Pause() {
  QXAudioManager* manager = Manager(m_soundID);
  if (manager == nullptr) return false;
  m_localState = kStatePause;
  manager->PauseSound(m_soundID);
  return true;
}

bool QXSoundHandle::Stop() {
  QXAudioManager* manager = Manager(m_soundID);
  if (manager == nullptr) return false;
  m_localState = kStateStop;
  manager->StopSound(m_soundID);
  return true;
}

bool QXSoundHandle::Release() {
  QXAudioManager* manager = Manager(m_soundID);
  if (manager == nullptr) return false;
  manager->ReleaseSound(m_soundID);
  // The ID is given up at once, so later calls through this handle cannot reach a sound that is
  // going away.
  m_soundID = kNoSound;
  return true;
}

bool QXSoundHandle::FadeInPlay(uint32_t milliseconds) {
  QXAudioManager* manager = Manager(m_soundID);
  if (manager == nullptr) return false;
  m_localState = kStatePlay;
  manager->FadeInSound(m_soundID, milliseconds);
  return true;
}

bool QXSoundHandle::FadeTo(uint16_t attenuation, uint32_t milliseconds) {
  QXAudioManager* manager = Manager(m_soundID);
  if (manager == nullptr) return false;
  // The local state stays as it was: a fade, even to silence, does not count as a stop.
  manager->FadeSound(m_soundID, attenuation, milliseconds, 0);
  return true;
}

bool QXSoundHandle::FadeOutAndRelease(uint32_t milliseconds) {
  QXAudioManager* manager = Manager(m_soundID);
  if (manager == nullptr) return false;
  // The release is tied to the end of the fade, so the sound plays on after the handle has let go
  // of it.
  manager->FadeSound(m_soundID, QXAudioManager::kMuteAttenuation, milliseconds, QXAudioManager::kRelease);
  m_soundID = kNoSound;
  return true;
}

bool QXSoundHandle::SetPosition(float x, float y, float z) {
  QXAudioManager* manager = Manager(m_soundID);
  if (manager == nullptr) return false;
  manager->SetSoundPosition(m_soundID, x, y, z);
  return true;
}

bool QXSoundHandle::SetObjectToFollow(NiAVObject* object) {
  // A null object is folded into a null manager, so the one test below covers both.
  QXAudioManager* manager = object != nullptr ? Manager(m_soundID) : nullptr;
  return manager != nullptr && manager->SetSoundObjectToFollow(m_soundID, object);
}

bool QXSoundHandle::Seek(uint32_t milliseconds) {
  QXAudioManager* manager = Manager(m_soundID);
  return manager != nullptr && manager->SeekSound(m_soundID, milliseconds);
}

bool QXSoundHandle::SetCategory(QXISoundCategory* category, uint32_t fadeMilliseconds) {
  QXAudioManager* manager = category != nullptr ? Manager(m_soundID) : nullptr;
  return manager != nullptr && manager->SetSoundCategory(m_soundID, category, fadeMilliseconds);
}

bool QXSoundHandle::ReadState(uint32_t& duration, uint8_t& playing, uint32_t& position) const {
  QXAudioManager* manager = Manager(m_soundID);
  return manager != nullptr && manager->GetSoundInfo(m_soundID, duration, playing, position);
}

bool QXSoundHandle::IsPlaying() const {
  // Answers without asking the manager, so a sound that ended by itself still counts as playing
  // until another request changes the local state.
  if (m_stateAssumed != 0) return m_localState == kStatePlay;
  uint32_t duration = 0, position = 0;
  uint8_t playing = 0;
  return ReadState(duration, playing, position) && playing != 0;
}

bool QXSoundHandle::IsValid() const {
  uint32_t duration = 0, position = 0;
  uint8_t playing = 0;
  return ReadState(duration, playing, position);
}

uint32_t QXSoundHandle::GetDuration() const {
  uint32_t duration = 0, position = 0;
  uint8_t playing = 0;
  // 0 also stands for a sound the manager has no information on; IsValid tells the two apart.
  return ReadState(duration, playing, position) ? duration : 0;
}

uint32_t QXSoundHandle::GetPlaybackPosition() const {
  uint32_t duration = 0, position = 0;
  uint8_t playing = 0;
  return ReadState(duration, playing, position) ? position : 0;
}
