/*
 * Turns a crime type's code into its display name by way of the game settings: the code picks a
 * setting name from one table, which is also the table handed out for registration, so both sides
 * use the same names.
 */
#include "QRNShared/misc/CrimeTypeNames.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"

namespace {

// The crime types' names in the order of their codes, registered at start-up.
constexpr GameSettingTableEntry kCrimeTypeGameSettings[kCrimeTypeCount] = {
    TextGameSetting("sCrimeTypeSteal", "Steal"),
    TextGameSetting("sCrimeTypePickpocket", "Pickpocket"),
    TextGameSetting("sCrimeTypeTrespass", "Trespass"),
    TextGameSetting("sCrimeTypeAttack", "Attack"),
    TextGameSetting("sCrimeTypeMurder", "Murder"),
    TextGameSetting("sCrimeTypeEscape", "Escape Jail"),
    TextGameSetting("sCrimeTypeWerewolf", "Werewolf Transformation"),
};
static_assert(IsGameSettingTableSound(kCrimeTypeGameSettings));

}  // namespace

std::span<const GameSettingTableEntry> CrimeTypeGameSettings() { return kCrimeTypeGameSettings; }

const char* GetCrimeTypeName(int32_t index) {
  // The range is checked before the table is indexed: 6 is the last valid code, 7 gives null.
  if (index < 0 || index >= kCrimeTypeCount) return nullptr;
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find(kCrimeTypeGameSettings[index].name) : nullptr;
  const char* name = setting != nullptr ? setting->GetString() : nullptr;
  // A valid code whose setting or text is missing gives an empty string, so null tells the caller
  // only that the code was out of range.
  return name != nullptr ? name : "";
}
