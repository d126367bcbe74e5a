#pragma once
// NiPSysAgeDeathModifier: ages every live particle by the time since its last
// update and removes the particles whose age passed their life span.
#include "Platform/Gamebryo/NiPSysModifier.h"

class NiPSysAgeDeathModifier : public NiPSysModifier {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiPSysAgeDeathModifier() = default;

  bool Update(float time, NiParticlesData* data) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
};
