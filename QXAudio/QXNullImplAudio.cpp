/*
 * Completes each load on the spot and moves only state bits, so Play, Pause, Stop and Update steer
 * a sound with no device behind it.
 */
#include "QXAudio/QXNullImplAudio.h"

const char* const QXNullImplAudio::kPlatformID = "NULL";

bool QXNullImplGameSound::LoadSync() {
  FinishLoad(true);
  return true;
}

bool QXNullImplGameSound::LoadAsync() {
  FinishLoad(true);
  return true;
}

bool QXNullImplGameSound::LoadExternal() {
  FinishLoad(true);
  return true;
}

void QXNullImplGameSound::Update() {
  QXGameSound::Update();
  // No playback position ever advances to end a sound here, so one without loop bits ends at its
  // first Update after Play.
  if ((GetCreationFlags() & kCreateLoopBits) == 0) ClearState(kStatePlaying);
}

void QXNullImplGameSound::Play() {
  AddState(kStatePlaying);
  ClearState(kStatePaused);
}

void QXNullImplGameSound::Pause() {
  AddState(kStatePaused);
  ClearState(kStatePlaying);
}

void QXNullImplGameSound::Stop() { ClearState(kStatePlaying | kStatePaused); }

bool QXNullImplAudio::Initialize(const QXAudioInitSettings&) {
  if (GetListener() == nullptr) SetListener(new QXNullImplListener());
  return true;
}

QXGameSound* QXNullImplAudio::CreateGameSound(const QXResource::ID& resourceID) {
  return new QXNullImplGameSound(resourceID);
}

QXFixedString QXNullImplAudio::GetPlatformID() const { return QXFixedString(kPlatformID); }
