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

  // The modifier that spawns new particles where old ones die (not owned: a
  // modifier of the same system; null: none). Kept in memory only.
  NiPSysModifier* GetSpawnModifier() const { return m_pkSpawnModifier; }
  void SetSpawnModifier(NiPSysModifier* modifier) { m_pkSpawnModifier = modifier; }
  // A clone's spawn modifier is the clone of the source's (the source's own when it has none).
  void ProcessClone(NiCloningProcess& process) override;

 private:
  NiPSysModifier* m_pkSpawnModifier = nullptr;
};
