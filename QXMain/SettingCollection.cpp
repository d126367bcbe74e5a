/*
 * Supplies the file-independent part of a settings store: the path, the open-read-close sequence
 * and the reporting of duplicate keys. Duplicates found before message output is set up wait in a
 * shared list until ReportSilentDuplicateKeys prints them.
 */
#include "QXMain/SettingCollection.h"

#include "QXMain/MessageHandler.h"

#include <cstring>
#include <utility>

namespace {

// The duplicates refused before message output existed: {name, container}.
std::vector<std::pair<std::string, const char*>>& SilentDuplicateKeys() {
  // Built on first call, so a setting registering during static initialisation finds a constructed
  // vector.
  static std::vector<std::pair<std::string, const char*>> keys;
  return keys;
}

void PrintDuplicateKey(const char* name, const char* container) {
  ReportWarning(WarningCategory::Default, "Setting key '%s' already used in %s.\nSetting keys must be unique.\n", name,
                container);
}

}  // namespace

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
  // strncpy adds no terminator when the path has 259 characters or more.
  m_path[kMaxPath - 1] = '\0';
}

bool LoadINICollection(SettingCollection* collection, const char* path) {
  if (!collection) return false;
  collection->SetPath(path);
  if (!collection->Open(false)) return false;
  // The result is dropped: true from this function means the file opened, not that every setting
  // was read.
  collection->ReadAll();
  collection->Close();
  return true;
}

void SettingCollection::ReportDuplicateKey(const char* name, const char* container) {
  if (name == nullptr) name = "";
  if (!IsMessageOutputSetUp()) {
    // The name is copied, but container is kept as a pointer and must outlive the wait.
    SilentDuplicateKeys().emplace_back(name, container);
    return;
  }
  PrintDuplicateKey(name, container);
}

uint32_t SettingCollection::ReportSilentDuplicateKeys() {
  std::vector<std::pair<std::string, const char*>> keys;
  // Swapping empties the shared list before printing, so a second call does not repeat these
  // entries.
  keys.swap(SilentDuplicateKeys());
  for (const auto& [name, container] : keys) PrintDuplicateKey(name.c_str(), container);
  return static_cast<uint32_t>(keys.size());
}
