#pragma once
// The INI settings of section "Audio" that the sound engine reads, with
// their defaults. Register makes them once (RegisterQXAudioStatics) and reads
// their values from the INI collection; the accessors answer null before.
// UI thread.

#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

class QXAudioSettings {
 public:
  using INISetting = SettingT<INISettingCollection>;

  static void Register();
  static bool IsRegistered();

  static INISetting* AudioAPI();                 // "sAudioAPI:Audio", "XAudio2"
  static INISetting* EnableAudio();              // "bEnableAudio:Audio", on
  static INISetting* EnableAudioCache();         // "bEnableAudioCache:Audio", off
  static INISetting* MaxSizeForCachedSound();    // "uMaxSizeForCachedSound:Audio", 0
  static INISetting* DefaultMasterVolume();      // "fDefaultMasterVolume:Audio", 1.0
  static INISetting* AudioHWThread();            // "uiAudioHWThread:Audio", 2
  static INISetting* InitialCacheSize();         // "uiInitialCacheSize:Audio", 0
  static INISetting* MaxAudioCacheSize();        // "uiMaxAudioCacheSize:Audio", 0
  static INISetting* MissingAssetSoundFile();    // "sMissingAssetSoundFile:Audio", ""
  static INISetting* ShowMissingAudioWarnings(); // "bShowMissingAudioWarnings:MESSAGES", on
  // Whether the sound files that cannot be opened are reported (on before Register).
  static bool ShowsMissingAudioWarnings();
};
