#pragma once
// QXTempEffectWeaponBlood: the blood shown on a weapon's 3D, kept in a table
// from the weapon's 3D to its effect. The biped clears a weapon's entry
// before that weapon's 3D is removed. UI thread.

#include <cstdint>

#include "QRNShared/TempEffects/QXTempEffect.h"

class NiAVObject;

class QXTempEffectWeaponBlood {
 public:
  // Takes the weapon's blood effect (when it has one) out of the table and
  // releases it; a null weapon is reported and nothing changes.
  static void ClearEffectForWeapon(NiAVObject* weapon3D);
  // Gives weapon3D its blood effect (held by the table), replacing one it had.
  static void SetEffectForWeapon(NiAVObject* weapon3D, QXTempEffect* effect);
  static QXTempEffect* GetEffectForWeapon(NiAVObject* weapon3D);
  static uint32_t GetEffectCount();
};
