#pragma once
// GameSettingCollection: the game settings (GameSetting), keyed by name in a
// map of 401 buckets. While open, its handle is the data file being read;
// reading a setting reads its GMST record from that file, writing one has the
// data handler write the form when it is altered. One instance, created on
// first use (game settings are static objects) and never destroyed.

#include <cstdint>

#include "QRNShared/misc/SettingCollectionMap.h"

class QRNFile;

class GameSettingCollection : public SettingCollectionMap {
 public:
  static constexpr uint32_t kBucketCount = 401;

  GameSettingCollection() : SettingCollectionMap(kBucketCount) {}

  static GameSettingCollection* GetSingleton();

  // "GameSettings", the settings, then "Total GameSettings <count>".
  uint32_t AddSettingsToList(ViewerStringList& list) override;
  // True for a form that is not altered; else the data handler writes it to the active file.
  bool WriteSetting(Setting* setting) override;
  // Reads the setting's GMST record from the data file; false without one.
  bool ReadSetting(Setting* setting) override;
  // True when a data file is set.
  bool Open(bool forWrite) override;
  bool Close() override;

  // Sets file as the handle, empties the path, reads the setting called name
  // from the file's current record and closes. False when name is not registered.
  bool LoadFromFile(QRNFile* file, const char* name);
};
