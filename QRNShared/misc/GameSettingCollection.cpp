/*
 * Connects the named game settings to the data files: reading takes a setting's record from the
 * file held as the handle, writing goes through the data handler. LoadFromFile sets that handle,
 * reads one setting and closes again, so ReadSetting works only between the two.
 */
#include "QRNShared/misc/GameSettingCollection.h"

#include <new>
#include <string>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"

GameSettingCollection* GameSettingCollection::GetSingleton() {
  // Never destroyed: static game settings remove themselves during static destruction.
  alignas(GameSettingCollection) static unsigned char storage[sizeof(GameSettingCollection)];
  // Placement new into static storage means no destructor is run at exit, while the initializer
  // still runs just once.
  static GameSettingCollection* instance = new (storage) GameSettingCollection();
  return instance;
}

uint32_t GameSettingCollection::AddSettingsToList(ViewerStringList& list) {
  list.push_back("--- GameSettings ---");
  const uint32_t count = SettingCollectionMap::AddSettingsToList(list);
  list.push_back("Total GameSettings = " + std::to_string(count));
  return count;
}

bool GameSettingCollection::WriteSetting(Setting* setting) {
  auto* gameSetting = dynamic_cast<GameSetting*>(setting);
  if (gameSetting == nullptr) {
    return false;
  }
  // An unaltered setting needs no record, so skipping it counts as success.
  if (!gameSetting->IsAltered()) {
    return true;
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  return handler != nullptr && handler->SaveFormToActiveFile(gameSetting);
}

bool GameSettingCollection::ReadSetting(Setting* setting) {
  auto* gameSetting = dynamic_cast<GameSetting*>(setting);
  if (gameSetting == nullptr || m_handle == nullptr) {
    return false;
  }
  // The cast relies on the handle being a QRNFile, which is what LoadFromFile stores.
  return gameSetting->Load(static_cast<QRNFile*>(m_handle));
}

bool GameSettingCollection::Open(bool) { return m_handle != nullptr; }

bool GameSettingCollection::Close() {
  m_handle = nullptr;
  return true;
}

bool GameSettingCollection::LoadFromFile(QRNFile* file, const char* name) {
  m_handle = file;
  SetPath(nullptr);
  Setting* setting = Find(name);
  // Open only tests the handle, so a null file gives false just as an unknown name does.
  const bool found = setting != nullptr && Open(false);
  if (found) {
    ReadSetting(setting);
  }
  // Closing on both paths keeps the file pointer from outliving this call.
  Close();
  return found;
}
