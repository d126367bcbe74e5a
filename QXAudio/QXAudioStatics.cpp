/*
 * Performs the one-time audio registrations, with the settings made first and both back ends
 * entered in the implementation factory under their platform IDs.
 */
#include "QXAudio/QXAudioStatics.h"

#include "QXAudio/QXAudioImplementation.h"
#include "QXAudio/QXAudioManager.h"
#include "QXAudio/QXAudioSettings.h"
#include "QXAudio/QXNullImplAudio.h"
#include "QXAudio/XAudio2/QXXAudio2Audio.h"
#include "QXAudio/XAudio2/QXXAudio2DataSrc.h"

namespace {

// The factory is given the addresses of these two creators; static storage keeps them valid after
// the registration returns.
const QXTDerivedCreator<QXNullImplAudio, QXAudioImplementation> g_nullCreator;
const QXTDerivedCreator<QXXAudio2Audio, QXAudioImplementation> g_xaudio2Creator;
bool g_registered = false;

}  // namespace

void RegisterQXAudioStatics() {
  // A repeat would add the file kinds again.
  if (g_registered) return;
  g_registered = true;
  QXAudioSettings::Register();
  GetAudioImplementationFactory().Register(QXFixedString(QXNullImplAudio::kPlatformID), &g_nullCreator);
  GetAudioImplementationFactory().Register(QXFixedString(QXXAudio2Audio::kPlatformID), &g_xaudio2Creator);
  QXAudioManager::ReservePendingLoads(16);
  // The sound file kinds, in the order a sound's file is looked for.
  QXXAudio2DataSrc::AddFileKind(".wav");
  QXXAudio2DataSrc::AddFileKind(".fuz");
  QXXAudio2DataSrc::AddFileKind(".xwm");
}
