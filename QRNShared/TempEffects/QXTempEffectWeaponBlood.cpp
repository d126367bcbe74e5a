#include "QRNShared/TempEffects/QXTempEffectWeaponBlood.h"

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
  if (effect != nullptr) effect->IncRefCount();
  QXTempEffect* previous = nullptr;
  if (BloodEffects().Remove(weapon3D, previous) && previous != nullptr) previous->DecRefCount();
  if (effect != nullptr) BloodEffects().Insert(weapon3D, effect);
}

QXTempEffect* QXTempEffectWeaponBlood::GetEffectForWeapon(NiAVObject* weapon3D) {
  QXTempEffect* effect = nullptr;
  return BloodEffects().Lookup(weapon3D, effect) ? effect : nullptr;
}

uint32_t QXTempEffectWeaponBlood::GetEffectCount() {
  return BloodEffects().GetCount();
}
