#include "QXMain/SettingCollection.h"

#include <cstring>

SettingCollection::SettingCollection() : m_path{} {}

SettingCollection::~SettingCollection() = default;

bool SettingCollection::Open(bool) { return false; }
bool SettingCollection::Close() { return true; }
bool SettingCollection::WriteAll() { return IsOpen(); }
bool SettingCollection::ReadAll() { return IsOpen(); }

void SettingCollection::SetPath(const char* path) {
  m_path[0] = '\0';
  if (!path) return;
  std::strncpy(m_path, path, kMaxPath - 1);
  m_path[kMaxPath - 1] = '\0';
}

bool LoadINICollection(SettingCollection* collection, const char* path) {
  if (!collection) return false;
  collection->SetPath(path);
  if (!collection->Open(false)) return false;
  collection->ReadAll();
  collection->Close();
  return true;
}
