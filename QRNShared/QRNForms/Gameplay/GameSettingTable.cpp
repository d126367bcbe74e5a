/*
 * Makes game settings from constant tables and owns them until they are released or the process
 * ends. A table is known by the address of its first entry, not by its contents, so tables need
 * static storage and an equal copy elsewhere would count as a new one.
 */
#include "QRNShared/QRNForms/Gameplay/GameSettingTable.h"

#include <bit>
#include <memory>
#include <vector>

#include "QRNShared/QRNForms/Gameplay/GameSetting.h"

namespace {

// The settings made from tables, and the tables already made, for the
// whole process. Built on first use; at exit the settings die newest first.
class GameSettingTableSettings {
 public:
  GameSettingTableSettings() = default;
  GameSettingTableSettings(const GameSettingTableSettings&) = delete;
  GameSettingTableSettings& operator=(const GameSettingTableSettings&) = delete;
  ~GameSettingTableSettings() { Release(); }

  // Pops from the back because a vector's clear promises no newest-first order. Forgetting the
  // tables lets them be registered again.
  void Release() {
    while (!m_settings.empty()) m_settings.pop_back();
    m_tables.clear();
  }

  bool IsMade(const GameSettingTableEntry* table) const {
    for (const GameSettingTableEntry* made : m_tables) {
      if (made == table) return true;
    }
    return false;
  }

  std::vector<const GameSettingTableEntry*> m_tables;
  // Held by pointer, so a setting keeps its address when the vector grows; the collection refers
  // to settings by address.
  std::vector<std::unique_ptr<GameSetting>> m_settings;
};

GameSettingTableSettings& TableSettings() {
  static GameSettingTableSettings settings;
  return settings;
}

std::unique_ptr<GameSetting> MakeGameSetting(const GameSettingTableEntry& entry) {
  switch (entry.type) {
    // Each case passes the C++ type that selects the matching Setting constructor. The float's
    // bits are reinterpreted, not converted: 0x3F800000 gives 1.0, not 1065353216.
    case Setting::kFloat: return std::make_unique<GameSetting>(entry.name, std::bit_cast<float>(entry.bits));
    case Setting::kInt: return std::make_unique<GameSetting>(entry.name, static_cast<int32_t>(entry.bits));
    case Setting::kBool: return std::make_unique<GameSetting>(entry.name, entry.bits != 0);
    case Setting::kString: return std::make_unique<GameSetting>(entry.name, entry.text != nullptr ? entry.text : "");
    default: return std::make_unique<GameSetting>(entry.name, entry.bits);
  }
}

}  // namespace

size_t RegisterGameSettingTable(std::span<const GameSettingTableEntry> table) {
  if (table.empty()) return 0;
  GameSettingTableSettings& settings = TableSettings();
  if (settings.IsMade(table.data())) return 0;
  settings.m_tables.push_back(table.data());
  for (const GameSettingTableEntry& entry : table) settings.m_settings.push_back(MakeGameSetting(entry));
  return table.size();
}

void ReleaseGameSettingTables() { TableSettings().Release(); }
