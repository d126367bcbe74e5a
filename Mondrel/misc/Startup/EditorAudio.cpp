/*
 * Gathers the audio settings into one record, starts the audio manager with it, and later takes
 * the manager down in two steps. One flag links the three functions, so shutdown and destroy do
 * nothing without an earlier start. Shutdown must come before destroy, since it still uses the
 * manager.
 */
#include "Mondrel/misc/Startup/EditorAudio.h"

#include "QRNShared/Audio/VLTAudio.h"
#include "QXAudio/QXAudioInitSettings.h"
#include "QXAudio/QXAudioManager.h"
#include "QXAudio/QXAudioSettings.h"

namespace {

// Stays true between shutdown and destroy; only destroy clears it, after which a new start is
// possible.
bool g_started = false;

}  // namespace

void StartEditorAudio(HWND mainWindow) {
  if (g_started) return;
  QXAudioInitSettings settings;
  const char* api = QXAudioSettings::AudioAPI() ? QXAudioSettings::AudioAPI()->GetString() : "XAudio2";
  settings.m_apiName = QXFixedString(api ? api : "");
  // Inverted: only a setting that exists and reads false gives 1, so a missing one gives 0.
  settings.m_disableAudio = QXAudioSettings::EnableAudio() && !QXAudioSettings::EnableAudio()->GetBool() ? 1 : 0;
  settings.m_enableCache = QXAudioSettings::EnableAudioCache() && QXAudioSettings::EnableAudioCache()->GetBool() ? 1 : 0;
  // A missing numeric setting leaves the record's own initial value untouched.
  if (QXAudioSettings::InitialCacheSize()) settings.m_initialCacheSize = QXAudioSettings::InitialCacheSize()->GetUnsigned();
  if (QXAudioSettings::AudioHWThread()) settings.m_hardwareThread = QXAudioSettings::AudioHWThread()->GetUnsigned();
  if (QXAudioSettings::MaxAudioCacheSize()) settings.m_maximumCacheSize = QXAudioSettings::MaxAudioCacheSize()->GetUnsigned();
  if (QXAudioSettings::MaxSizeForCachedSound())
    settings.m_maximumCachedSoundSize = QXAudioSettings::MaxSizeForCachedSound()->GetUnsigned();
  if (QXAudioSettings::DefaultMasterVolume()) settings.m_masterVolume = QXAudioSettings::DefaultMasterVolume()->GetFloat();
  const char* missing = QXAudioSettings::MissingAssetSoundFile() ? QXAudioSettings::MissingAssetSoundFile()->GetString() : "";
  settings.m_missingAssetFile = QXFixedString(missing ? missing : "");
  settings.m_descriptorByFormID = &LookupSoundDescriptorByFormID;
  settings.m_descriptorByEditorID = &LookupSoundDescriptorByEditorID;
  settings.m_descriptorOfMarker = &GetSoundMarkerDescriptor;
  settings.m_window = mainWindow;
  QXAudioManager::Create();
  QXAudioManager::GetSingleton()->Initialize(settings);
  g_started = true;
  InitAudioRumble();
}

void ShutdownEditorAudio() {
  if (!g_started) return;
  // Reverse of the start order: the rumble came up last, so it stops first.
  ShutdownAudioRumble();
  QXAudioManager::GetSingleton()->Shutdown();
}

void DestroyEditorAudio() {
  if (!g_started) return;
  QXAudioManager::Destroy();
  g_started = false;
}
