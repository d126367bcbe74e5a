#include "QRNShared/TempEffects/QXTempEffectWeaponBlood.h"

void QXTempEffectWeaponBlood::ClearEffectForWeapon(NiAVObject*) {}
