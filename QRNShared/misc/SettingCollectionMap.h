#pragma once
// SettingCollectionMap: a setting collection kept in a case-insensitive
// string map from the setting's name to the setting. The base of
// GameSettingCollection. UI thread only.

#include <cstdint>

#include "QXCore/QXTCaseInsensitiveStringMap.h"
#include "QXMain/SettingCollection.h"

class SettingCollectionMap : public SettingCollection {
 public:
  explicit SettingCollectionMap(uint32_t bucketCount);
  // Empties the map and frees the buckets (the settings are not touched).
  ~SettingCollectionMap() override;

  // Refuses a name already present (DEFAULT warning) and a setting without a name.
  void Add(Setting* setting) override;
  // Removes the entry of the setting's name (only when it is that very setting).
  void Remove(Setting* setting) override;
  // "  name = value" per setting, walking every bucket and chain.
  uint32_t AddSettingsToList(ViewerStringList& list) override;
  bool WriteAll() override;
  bool ReadAll() override;

  // The setting registered under name (ignoring case), or null.
  Setting* Find(const char* name) const;
  uint32_t GetCount() const { return m_map.GetCount(); }
  uint32_t GetBucketCount() const { return m_map.GetBucketCount(); }
  // Calls visit(setting) for every registered setting in the table's order.
  template <class Visit>
  void ForEachSetting(Visit visit) const {
    m_map.ForEach([&visit](const char*, Setting* setting) { visit(setting); });
  }

 protected:
  QXTCaseInsensitiveStringMap<Setting*> m_map;
};
