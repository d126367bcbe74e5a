// The game settings of ExtraLevCreaModifier.

#include "QRNShared/ExtraData/ExtraLevCreaModifier.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

namespace {

// The level multipliers of levelled actors by difficulty.
constexpr GameSettingTableEntry kLeveledActorGameSettings[] = {
    FloatGameSetting("fLeveledActorMultEasy", 0.25f),
    FloatGameSetting("fLeveledActorMultMedium", 0.5f),
    FloatGameSetting("fLeveledActorMultHard", 0.75f),
    FloatGameSetting("fLeveledActorMultVeryHard", 1.0f),
};
static_assert(IsGameSettingTableSound(kLeveledActorGameSettings));

}  // namespace

std::span<const GameSettingTableEntry> LeveledActorGameSettings() { return kLeveledActorGameSettings; }
