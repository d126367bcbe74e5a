/*
 * Accelerates particles away from a centre point by changing their velocities; positions are only
 * read. The bomb object is a weak link: it is streamed by id and not registered for saving here,
 * and cloning first shares it, then redirects it to its copy if there is one.
 */
#include "Platform/Gamebryo/NiPSysBombModifier.h"

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiParticlesData.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiPSysBombModifier::ms_RTTI("NiPSysBombModifier", &NiPSysModifier::ms_RTTI);

NiObject* NiPSysBombModifier::CreateObject() { return new NiPSysBombModifier; }

bool NiPSysBombModifier::Update(float time, NiParticlesData* data) {
  if (!data) return true;
  // Read once per update, so all particles are pushed from the same point.
  NiPoint3 centre = m_pkBombObj ? m_pkBombObj->GetWorldTranslate() : NiPoint3::ZERO;
  NiParticleInfo* info = data->GetParticleInfo();
  for (uint16_t i = 0; i < data->GetNumParticles(); ++i) {
    float step = time - info[i].m_fLastUpdate;
    NiPoint3 away = data->GetPositions()[i] - centre;
    float distance = away.Length();
    // Skips particles with no elapsed time, and one exactly at the centre, which has no direction
    // and would cause a division by zero below. The negated test also skips a step that is not a
    // number.
    if (!(step > 0.0f) || distance <= 0.0f) continue;
    // With delta V 10, decay 0.5, step 0.1 and distance 2, push is 1 / (1 + 1) = 0.5. Dividing by
    // distance below turns away into a unit vector, so the velocity changes by exactly 0.5. A
    // decay of 0 gives the same push at every distance.
    float push = m_fDeltaV * step / (1.0f + m_fDecay * distance);
    info[i].m_kVelocity += away * (push / distance);
  }
  return true;
}

void NiPSysBombModifier::LoadBinary(NiStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  stream.ReadWeakLinkID();
  stream.Read(m_fDeltaV);
  stream.Read(m_fDecay);
}

void NiPSysBombModifier::LinkObject(NiStream& stream) {
  NiPSysModifier::LinkObject(stream);
  m_pkBombObj = stream.GetObjectFromLinkIDAs<NiAVObject>();
}

void NiPSysBombModifier::SaveBinary(NiStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.SaveLinkID(m_pkBombObj);
  stream.Write(m_fDeltaV);
  stream.Write(m_fDecay);
}

bool NiPSysBombModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* bomb = static_cast<NiPSysBombModifier*>(other);
  // The bomb objects are compared only by presence, not by identity or content.
  return m_fDeltaV == bomb->m_fDeltaV && m_fDecay == bomb->m_fDecay &&
         (m_pkBombObj == nullptr) == (bomb->m_pkBombObj == nullptr);
}

NiObject* NiPSysBombModifier::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysBombModifier;
  CopyMembers(clone, process);
  clone->m_pkBombObj = m_pkBombObj;
  clone->m_fDeltaV = m_fDeltaV;
  clone->m_fDecay = m_fDecay;
  return clone;
}

void NiPSysBombModifier::ProcessClone(NiCloningProcess& process) {
  NiPSysModifier::ProcessClone(process);
  auto* clone = static_cast<NiPSysBombModifier*>(process.FindClone(this));
  if (!clone || !m_pkBombObj) return;
  auto* objectClone = static_cast<NiAVObject*>(process.FindClone(m_pkBombObj));
  if (objectClone) clone->m_pkBombObj = objectClone;
}
