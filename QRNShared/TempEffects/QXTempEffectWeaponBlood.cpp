/*
 * Keeps one blood effect per weapon in a process-wide table keyed by the weapon object's address.
 * Setting replaces the earlier effect and clearing drops it, each giving back the table's count.
 * The weapon itself isn't counted here, so its entry stays until cleared or replaced. The weapon
 * blood game settings are also supplied here.
 */
#include "QRNShared/TempEffects/QXTempEffectWeaponBlood.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingTable.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include "Platform/Gamebryo/NiPointer.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXTScatterTable.h"

namespace {

using BloodTable = QXTScatterTable<NiAVObject*, QXTempEffect*>;

// The table holds one count on each effect it names.
BloodTable& BloodEffects() {
  static BloodTable table;
  return table;
}

}  // namespace

void QXTempEffectWeaponBlood::ClearEffectForWeapon(NiAVObject* weapon3D) {
  if (weapon3D == nullptr) {
    ReportAssertionFailure("QRN Shared\\TempEffects\\QXTempEffectWeaponBlood", __LINE__,
                           "QXTempEffectWeaponBlood::ClearEffectForWeapon() was passed a NULL weapon pointer.");
    return;
  }
  QXTempEffect* effect = nullptr;
  if (BloodEffects().Remove(weapon3D, effect) && effect != nullptr) effect->DecRefCount();
}

void QXTempEffectWeaponBlood::SetEffectForWeapon(NiAVObject* weapon3D, QXTempEffect* effect) {
  if (weapon3D == nullptr) return;
  // Counted before the old entry is released: setting the same effect again goes from 1 to 2 and
  // back to 1, never through zero.
  if (effect != nullptr) effect->IncRefCount();
  QXTempEffect* previous = nullptr;
  if (BloodEffects().Remove(weapon3D, previous) && previous != nullptr) previous->DecRefCount();
  // A null effect adds no entry, so the call then just clears the weapon's blood.
  if (effect != nullptr) BloodEffects().Insert(weapon3D, effect);
}

// The pointer comes without a count of its own; a later set or clear may release the effect.
QXTempEffect* QXTempEffectWeaponBlood::GetEffectForWeapon(NiAVObject* weapon3D) {
  QXTempEffect* effect = nullptr;
  return BloodEffects().Lookup(weapon3D, effect) ? effect : nullptr;
}

uint32_t QXTempEffectWeaponBlood::GetEffectCount() {
  return BloodEffects().GetCount();
}

namespace {

// How long a weapon's blood lasts and fades, below which it falls off, and
// how much of its alpha goes into its colour.
constexpr GameSettingTableEntry kWeaponBloodGameSettings[] = {
    FloatGameSetting("fWeaponBloodLifetime", 10.0f),
    FloatGameSetting("fWeaponBloodFadeDuration", 2.0f),
    FloatGameSetting("fWeaponBloodFalloffThreshold", 0.3f),
    FloatGameSetting("fWeaponBloodAlphaToRGBScale", 0.85f),
};
static_assert(IsGameSettingTableSound(kWeaponBloodGameSettings));

}  // namespace

std::span<const GameSettingTableEntry> WeaponBloodGameSettings() { return kWeaponBloodGameSettings; }
