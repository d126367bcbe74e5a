#include "QRNShared/misc/SettingCollectionMap.h"

#include <cctype>
#include <cstdio>
#include <strings.h>

#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

SettingCollectionMap::SettingCollectionMap(uint32_t bucketCount)
    : m_bucketCount(bucketCount > 0 ? bucketCount : 1), m_buckets(new Node*[m_bucketCount]()) {}

SettingCollectionMap::~SettingCollectionMap() {
  for (uint32_t i = 0; i < m_bucketCount; ++i) {
    for (Node* node = m_buckets[i]; node != nullptr;) {
      Node* next = node->m_next;
      delete node;
      node = next;
    }
  }
  delete[] m_buckets;
}

uint32_t SettingCollectionMap::Hash(const char* name) {
  uint32_t hash = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    hash = (hash << 5) + hash + uint32_t(std::tolower(static_cast<unsigned char>(*c)));
  }
  return hash;
}

Setting* SettingCollectionMap::Find(const char* name) const {
  if (name == nullptr) {
    return nullptr;
  }
  for (Node* node = m_buckets[Hash(name) % m_bucketCount]; node != nullptr; node = node->m_next) {
    if (strcasecmp(node->m_setting->GetName(), name) == 0) {
      return node->m_setting;
    }
  }
  return nullptr;
}

void SettingCollectionMap::Add(Setting* setting) {
  if (setting == nullptr || setting->GetName() == nullptr) {
    return;
  }
  if (Find(setting->GetName()) != nullptr) {
    ReportWarning(WarningCategory::Default, "Setting key '%s' already used in map.\nSetting keys must be unique.\n", setting->GetName());
    return;
  }
  Node*& bucket = m_buckets[Hash(setting->GetName()) % m_bucketCount];
  bucket = new Node{setting, bucket};
  ++m_count;
}

void SettingCollectionMap::Remove(Setting* setting) {
  if (setting == nullptr || setting->GetName() == nullptr) {
    return;
  }
  for (Node** link = &m_buckets[Hash(setting->GetName()) % m_bucketCount]; *link != nullptr; link = &(*link)->m_next) {
    if ((*link)->m_setting == setting) {
      Node* node = *link;
      *link = node->m_next;
      delete node;
      --m_count;
      return;
    }
  }
}

uint32_t SettingCollectionMap::AddSettingsToList(ViewerStringList& list) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < m_bucketCount; ++i) {
    for (Node* node = m_buckets[i]; node != nullptr; node = node->m_next) {
      const Setting* setting = node->m_setting;
      char text[300];
      if (setting->GetType() == Setting::kString) {
        std::snprintf(text, sizeof(text), "  %s = %s", setting->GetName(),
                      setting->GetString() != nullptr ? setting->GetString() : "");
      } else if (setting->GetType() == Setting::kFloat) {
        std::snprintf(text, sizeof(text), "  %s = %f", setting->GetName(), double(setting->GetFloat()));
      } else {
        std::snprintf(text, sizeof(text), "  %s = %d", setting->GetName(), setting->GetInt());
      }
      list.push_back(text);
      ++count;
    }
  }
  return count;
}

bool SettingCollectionMap::WriteAll() {
  if (!IsOpen()) {
    return false;
  }
  bool all = true;
  for (uint32_t i = 0; i < m_bucketCount; ++i) {
    for (Node* node = m_buckets[i]; node != nullptr; node = node->m_next) {
      all = WriteSetting(node->m_setting) && all;
    }
  }
  return all;
}

bool SettingCollectionMap::ReadAll() {
  if (!IsOpen()) {
    return false;
  }
  bool all = true;
  for (uint32_t i = 0; i < m_bucketCount; ++i) {
    for (Node* node = m_buckets[i]; node != nullptr; node = node->m_next) {
      all = ReadSetting(node->m_setting) && all;
    }
  }
  return all;
}
