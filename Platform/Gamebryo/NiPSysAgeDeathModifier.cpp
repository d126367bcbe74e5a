/*
 * Adds the elapsed time to each particle's age, frees the slots of those past their life span, and
 * carries a non-owned link to a spawn modifier through cloning.
 */
#include "Platform/Gamebryo/NiPSysAgeDeathModifier.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiParticlesData.h"

const NiRTTI NiPSysAgeDeathModifier::ms_RTTI("NiPSysAgeDeathModifier", &NiPSysModifier::ms_RTTI);

NiObject* NiPSysAgeDeathModifier::CreateObject() { return new NiPSysAgeDeathModifier; }

bool NiPSysAgeDeathModifier::Update(float time, NiParticlesData* data) {
  if (!data) return true;
  NiParticleInfo* info = data->GetParticleInfo();
  // Walk backwards: a removed particle's slot takes the last one, which is already aged.
  for (uint16_t i = data->GetNumParticles(); i-- > 0;) {
    // With a last update at 5.0 and time 5.25, an age of 1.9 becomes 2.15 and exceeds a life span
    // of 2. An age equal to the life span survives. m_fLastUpdate is not written here, so
    // repeating the call with it unchanged adds the step again.
    float step = time - info[i].m_fLastUpdate;
    if (step > 0.0f) info[i].m_fAge += step;
    if (info[i].m_fAge > info[i].m_fLifeSpan) data->FreeParticleSlot(i);
  }
  return true;
}

NiObject* NiPSysAgeDeathModifier::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysAgeDeathModifier;
  CopyMembers(clone, process);
  // Provisional: the spawn modifier may not be copied yet, so ProcessClone replaces this pointer
  // later.
  clone->m_pkSpawnModifier = m_pkSpawnModifier;
  return clone;
}

void NiPSysAgeDeathModifier::ProcessClone(NiCloningProcess& process) {
  NiPSysModifier::ProcessClone(process);
  auto* clone = static_cast<NiPSysAgeDeathModifier*>(process.FindClone(this));
  if (!clone || !m_pkSpawnModifier) return;
  if (auto* spawnClone = static_cast<NiPSysModifier*>(process.FindClone(m_pkSpawnModifier)))
    clone->m_pkSpawnModifier = spawnClone;
}
