/*
 * Creates the audio settings on the heap in one block and hands out pointers into it. Register
 * builds the block with the defaults and then has the INI collection read each setting, so a value
 * from the file replaces the default. Until that has happened g_settings is null, which the
 * accessors pass on to their callers as a null pointer. Nothing here locks, and the block is not
 * freed.
 */
#include "QXAudio/QXAudioSettings.h"

namespace {

// Each member pairs a default with its "name:section" key. A new setting needs a member here, an
// entry in Register's array and an accessor.
struct Settings {
  QXAudioSettings::INISetting m_audioAPI{"XAudio2", "sAudioAPI:Audio"};
  QXAudioSettings::INISetting m_enableAudio{true, "bEnableAudio:Audio"};
  QXAudioSettings::INISetting m_enableAudioCache{false, "bEnableAudioCache:Audio"};
  // The cast gives the constructor an unsigned value; a bare 0 would be an int.
  QXAudioSettings::INISetting m_maxSizeForCachedSound{uint32_t(0), "uMaxSizeForCachedSound:Audio"};
  QXAudioSettings::INISetting m_defaultMasterVolume{1.0f, "fDefaultMasterVolume:Audio"};
  QXAudioSettings::INISetting m_audioHWThread{uint32_t(2), "uiAudioHWThread:Audio"};
  QXAudioSettings::INISetting m_initialCacheSize{uint32_t(0), "uiInitialCacheSize:Audio"};
  QXAudioSettings::INISetting m_maxAudioCacheSize{uint32_t(0), "uiMaxAudioCacheSize:Audio"};
  QXAudioSettings::INISetting m_missingAssetSoundFile{"", "sMissingAssetSoundFile:Audio"};
  // This key belongs to section MESSAGES, unlike the others, which are in Audio.
  QXAudioSettings::INISetting m_showMissingAudioWarnings{true, "bShowMissingAudioWarnings:MESSAGES"};
};

// Made by Register and kept for the rest of the process (the collection
// holds pointers to them).
Settings* g_settings = nullptr;

}  // namespace

void QXAudioSettings::Register() {
  // A second call must not build a new block, as pointers to the first one are already in use.
  if (g_settings != nullptr) return;
  g_settings = new Settings();
  // A setting left out of this array would keep its default, because the loop below is what reads
  // the values. g_settings is already set at this point, so IsRegistered answers true while the
  // values are still being read.
  INISetting* all[] = {&g_settings->m_audioAPI,         &g_settings->m_enableAudio,
                       &g_settings->m_enableAudioCache, &g_settings->m_maxSizeForCachedSound,
                       &g_settings->m_defaultMasterVolume, &g_settings->m_audioHWThread,
                       &g_settings->m_initialCacheSize, &g_settings->m_maxAudioCacheSize,
                       &g_settings->m_missingAssetSoundFile, &g_settings->m_showMissingAudioWarnings};
  // Settings made after the INI file was read take its values now.
  for (INISetting* setting : all) INISettingCollection::GetSingleton()->ReadSetting(setting);
}

bool QXAudioSettings::IsRegistered() { return g_settings != nullptr; }

QXAudioSettings::INISetting* QXAudioSettings::AudioAPI() { return g_settings ? &g_settings->m_audioAPI : nullptr; }
QXAudioSettings::INISetting* QXAudioSettings::EnableAudio() { return g_settings ? &g_settings->m_enableAudio : nullptr; }
QXAudioSettings::INISetting* QXAudioSettings::EnableAudioCache() { return g_settings ? &g_settings->m_enableAudioCache : nullptr; }
QXAudioSettings::INISetting* QXAudioSettings::MaxSizeForCachedSound() { return g_settings ? &g_settings->m_maxSizeForCachedSound : nullptr; }
QXAudioSettings::INISetting* QXAudioSettings::DefaultMasterVolume() { return g_settings ? &g_settings->m_defaultMasterVolume : nullptr; }
QXAudioSettings::INISetting* QXAudioSettings::AudioHWThread() { return g_settings ? &g_settings->m_audioHWThread : nullptr; }
QXAudioSettings::INISetting* QXAudioSettings::InitialCacheSize() { return g_settings ? &g_settings->m_initialCacheSize : nullptr; }
QXAudioSettings::INISetting* QXAudioSettings::MaxAudioCacheSize() { return g_settings ? &g_settings->m_maxAudioCacheSize : nullptr; }
QXAudioSettings::INISetting* QXAudioSettings::MissingAssetSoundFile() { return g_settings ? &g_settings->m_missingAssetSoundFile : nullptr; }
QXAudioSettings::INISetting* QXAudioSettings::ShowMissingAudioWarnings() { return g_settings ? &g_settings->m_showMissingAudioWarnings : nullptr; }
bool QXAudioSettings::ShowsMissingAudioWarnings() {
  // The null test comes first, so a file that fails to open before Register is still reported and
  // no setting is touched.
  return g_settings == nullptr || g_settings->m_showMissingAudioWarnings.GetBool();
}
