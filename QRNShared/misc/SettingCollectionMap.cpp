/*
 * Keeps settings findable by name in a bucketed map and applies listing, writing and reading to
 * the entries in turn. Add asks Find before it inserts, so the first setting under a name stays.
 * WriteAll and ReadAll give up at once unless the collection is open, and leave the work per
 * setting to WriteSetting and ReadSetting.
 */
#include "QRNShared/misc/SettingCollectionMap.h"

#include <cstdio>

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

SettingCollectionMap::SettingCollectionMap(uint32_t bucketCount) : m_map(bucketCount) {}

SettingCollectionMap::~SettingCollectionMap() = default;

Setting* SettingCollectionMap::Find(const char* name) const {
  Setting* setting = nullptr;
  return name != nullptr && m_map.GetAt(name, setting) ? setting : nullptr;
}

void SettingCollectionMap::Add(Setting* setting) {
  if (setting == nullptr || setting->GetName() == nullptr) {
    return;
  }
  // The map's allocations are counted as settings (context 98).
  MemoryContextTracker context(98, true, __FILE__, __LINE__);
  if (Find(setting->GetName()) != nullptr) {
    ReportDuplicateKey(setting->GetName(), "map");
    return;
  }
  m_map.SetAt(setting->GetName(), setting);
}

void SettingCollectionMap::Remove(Setting* setting) {
  if (setting == nullptr || setting->GetName() == nullptr) {
    return;
  }
  m_map.RemoveValueAt(setting->GetName(), setting);
}

uint32_t SettingCollectionMap::AddSettingsToList(ViewerStringList& list) {
  uint32_t count = 0;
  m_map.ForEach([&](const char*, Setting* setting) {
    // A longer line is cut to 299 characters plus the terminator; the setting still counts.
    char text[300];
    if (setting->GetType() == Setting::kString) {
      std::snprintf(text, sizeof(text), "  %s = %s", setting->GetName(),
                    setting->GetString() != nullptr ? setting->GetString() : "");
    } else if (setting->GetType() == Setting::kFloat) {
      std::snprintf(text, sizeof(text), "  %s = %f", setting->GetName(), double(setting->GetFloat()));
    } else {
      // Every type other than string and float is printed through GetInt.
      std::snprintf(text, sizeof(text), "  %s = %d", setting->GetName(), setting->GetInt());
    }
    list.push_back(text);
    ++count;
  });
  return count;
}

bool SettingCollectionMap::WriteAll() {
  if (!IsOpen()) {
    return false;
  }
  bool all = true;
  // The write stands before "&& all" so that one failure does not short-circuit the settings after
  // it.
  m_map.ForEach([&](const char*, Setting* setting) { all = WriteSetting(setting) && all; });
  return all;
}

bool SettingCollectionMap::ReadAll() {
  if (!IsOpen()) {
    return false;
  }
  bool all = true;
  // Same order as in WriteAll: each setting is read even after an earlier one failed.
  m_map.ForEach([&](const char*, Setting* setting) { all = ReadSetting(setting) && all; });
  return all;
}
