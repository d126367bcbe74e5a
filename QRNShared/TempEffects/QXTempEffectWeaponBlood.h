#pragma once
// QXTempEffectWeaponBlood: the blood shown on a weapon's 3D. No weapon ever
// gets blood in the editor, so clearing it has nothing to take away; the
// biped calls it before a weapon's 3D is removed.

class NiAVObject;

class QXTempEffectWeaponBlood {
 public:
  // Takes the blood effects off weapon3D; none exist, so nothing changes.
  static void ClearEffectForWeapon(NiAVObject* weapon3D);
};
