// The game settings of ExtraHealth.

#include "QRNShared/ExtraData/ExtraHealth.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

namespace {

// Item health levels 1 to 6: each level's multiplier and its name prefix for weapons and armour.
constexpr GameSettingTableEntry kItemHealthGameSettings[] = {
    FloatGameSetting("fHealthDataValue1", 1.1f),
    TextGameSetting("sHealthDataPrefixWeap1", "Fine"),
    TextGameSetting("sHealthDataPrefixArmo1", "Fine"),
    FloatGameSetting("fHealthDataValue2", 1.2f),
    TextGameSetting("sHealthDataPrefixWeap2", "Very Fine"),
    TextGameSetting("sHealthDataPrefixArmo2", "Very Fine"),
    FloatGameSetting("fHealthDataValue3", 1.3f),
    TextGameSetting("sHealthDataPrefixWeap3", "Extra Fine"),
    TextGameSetting("sHealthDataPrefixArmo3", "Extra Fine"),
    FloatGameSetting("fHealthDataValue4", 1.4f),
    TextGameSetting("sHealthDataPrefixWeap4", "Super Fine"),
    TextGameSetting("sHealthDataPrefixArmo4", "Super Fine"),
    FloatGameSetting("fHealthDataValue5", 1.5f),
    TextGameSetting("sHealthDataPrefixWeap5", "Super Duper Fine"),
    TextGameSetting("sHealthDataPrefixArmo5", "Super Duper Fine"),
    FloatGameSetting("fHealthDataValue6", 1.6f),
    TextGameSetting("sHealthDataPrefixWeap6", "Ultra Fine"),
    TextGameSetting("sHealthDataPrefixArmo6", "Ultra Fine"),
};
// Evaluated while compiling, so a table that IsGameSettingTableSound rejects stops the build.
// Entries run in threes, one group per level: multiplier, weapon prefix, armour prefix. Level 4,
// for example, holds 1.4 and then "Super Fine" twice.
static_assert(IsGameSettingTableSound(kItemHealthGameSettings));

}  // namespace

// The span points at the table itself, which has static storage, so it stays valid for the whole
// run. Its length comes from the array type, here 6 levels of 3 entries, or 18.
std::span<const GameSettingTableEntry> ItemHealthGameSettings() { return kItemHealthGameSettings; }
