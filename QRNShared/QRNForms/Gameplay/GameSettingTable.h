#pragma once
// The game settings of one unit as data: a constexpr table of
// {name, type, default bits} and RegisterGameSettingTable, which makes them
// in table order at start-up. A unit keeps its table beside the code that
// reads the settings and registers it from its library's start-up call:
//
//   constexpr GameSettingTableEntry kLockSettings[] = {
//       IntGameSetting("iLockLevelMaxEasy", 25), FloatGameSetting("fLockPickBreakBase", 0.1f)};
//   static_assert(IsGameSettingTableSound(kLockSettings));
//   ... RegisterGameSettingTable(kLockSettings);

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "QXMain/Setting.h"

// One game setting and its default. bits holds the default of a number or
// bool (a float's IEEE bits, an int's two's complement, 0 or 1); text the
// default of a text setting (constant, never owned).
struct GameSettingTableEntry {
  const char* name;
  Setting::Type type;
  uint32_t bits;
  const char* text;
};

constexpr GameSettingTableEntry FloatGameSetting(const char* name, float value) {
  return {name, Setting::kFloat, std::bit_cast<uint32_t>(value), nullptr};
}
constexpr GameSettingTableEntry IntGameSetting(const char* name, int32_t value) {
  return {name, Setting::kInt, static_cast<uint32_t>(value), nullptr};
}
constexpr GameSettingTableEntry UnsignedGameSetting(const char* name, uint32_t value) {
  return {name, Setting::kUnsigned, value, nullptr};
}
constexpr GameSettingTableEntry BoolGameSetting(const char* name, bool value) {
  return {name, Setting::kBool, value ? 1u : 0u, nullptr};
}
constexpr GameSettingTableEntry TextGameSetting(const char* name, const char* value) {
  return {name, Setting::kString, 0, value};
}

// True when every entry's name begins with the letter of its type (f, i, u,
// b, s): a setting's type is read from its name, so a mismatch would make a
// setting of another type than its default.
constexpr bool IsGameSettingTableSound(std::span<const GameSettingTableEntry> table) {
  for (const GameSettingTableEntry& entry : table) {
    if (entry.name == nullptr) return false;
    const char letter = entry.name[0];
    const bool sound = (entry.type == Setting::kFloat && letter == 'f') ||
                       (entry.type == Setting::kInt && letter == 'i') ||
                       (entry.type == Setting::kUnsigned && letter == 'u') ||
                       (entry.type == Setting::kBool && letter == 'b') ||
                       (entry.type == Setting::kString && letter == 's' && entry.text != nullptr);
    if (!sound) return false;
  }
  return true;
}

// The entries of table in their order, without those that omitted names: a
// unit may keep a list whole in its order while the units that read a few of
// its settings register those beside their code. Every omitted name must
// stand in table once and omitted must name each once; otherwise the result
// holds entries without a name and IsGameSettingTableSound of it is false.
template <size_t kCount, size_t kOmitted>
constexpr std::array<GameSettingTableEntry, kCount - kOmitted> GameSettingTableWithout(
    const GameSettingTableEntry (&table)[kCount], const char* const (&omitted)[kOmitted]) {
  std::array<GameSettingTableEntry, kCount - kOmitted> kept{};
  size_t next = 0;
  for (const GameSettingTableEntry& entry : table) {
    bool named = false;
    for (const char* name : omitted) named = named || std::string_view(entry.name) == name;
    if (named) continue;
    if (next == kept.size()) return {};  // an omitted name stands nowhere in table
    kept[next++] = entry;
  }
  return kept;
}

// Makes a GameSetting for every entry of table, in order; each registers in
// the game-setting collection and the editor-ID map (a name already used is
// refused there with its warning, as for any setting). The settings live
// until the process exits and die in the reverse order of their making. A
// table registered before is not made again. Returns the count made. UI
// thread, at start-up.
size_t RegisterGameSettingTable(std::span<const GameSettingTableEntry> table);

// Destroys every setting made from tables, newest first, and forgets the
// tables, so that registering one again makes its settings anew (as at the
// process's exit; a fresh run that needs no live form calls it). UI thread.
void ReleaseGameSettingTables();
