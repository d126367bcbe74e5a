/*
 * Changes particle velocities only; positions and time stamps are left alone. The step comes from
 * each particle's m_fLastUpdate, so this must run before that stamp is moved to the current time.
 * The gravity object is a plain pointer, filled in after loading by LinkObject and redirected
 * after cloning by ProcessClone.
 */
#include "Platform/Gamebryo/NiPSysGravityModifier.h"

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiParticlesData.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiPSysGravityModifier::ms_RTTI("NiPSysGravityModifier", &NiPSysModifier::ms_RTTI);

NiObject* NiPSysGravityModifier::CreateObject() { return new NiPSysGravityModifier; }

bool NiPSysGravityModifier::Update(float time, NiParticlesData* data) {
  if (!data) return true;
  // Only the object's rotation matters, not its position. The axis is not normalised, so its
  // length scales the pull: axis (0, 0, -1), strength 10 and a step of 0.1 add (0, 0, -1) to the
  // velocity.
  NiPoint3 axis = m_pkGravityObj ? m_pkGravityObj->GetWorldRotate() * m_kGravityAxis : m_kGravityAxis;
  NiParticleInfo* info = data->GetParticleInfo();
  for (uint16_t i = 0; i < data->GetNumParticles(); ++i) {
    float step = time - info[i].m_fLastUpdate;
    // A particle emitted at this very time, or stamped later than it, is left unchanged.
    if (step > 0.0f) info[i].m_kVelocity += axis * (m_fStrength * step);
  }
  return true;
}

void NiPSysGravityModifier::LoadBinary(NiStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  // Only the link is read here, in its place in the block; LinkObject fetches the object.
  stream.ReadWeakLinkID();
  stream.Read(m_kGravityAxis);
  stream.Read(m_fStrength);
}

void NiPSysGravityModifier::LinkObject(NiStream& stream) {
  NiPSysModifier::LinkObject(stream);
  m_pkGravityObj = stream.GetObjectFromLinkIDAs<NiAVObject>();
}

void NiPSysGravityModifier::SaveBinary(NiStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.SaveLinkID(m_pkGravityObj);
  stream.Write(m_kGravityAxis);
  stream.Write(m_fStrength);
}

bool NiPSysGravityModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* gravity = static_cast<NiPSysGravityModifier*>(other);
  // The gravity objects are compared only for being present or absent, not for being the same.
  return m_kGravityAxis == gravity->m_kGravityAxis && m_fStrength == gravity->m_fStrength &&
         (m_pkGravityObj == nullptr) == (gravity->m_pkGravityObj == nullptr);
}

NiObject* NiPSysGravityModifier::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysGravityModifier;
  CopyMembers(clone, process);
  // The clone shares the original's object until ProcessClone finds a copy of it; if the object
  // was not cloned, the sharing stays.
  clone->m_pkGravityObj = m_pkGravityObj;
  clone->m_kGravityAxis = m_kGravityAxis;
  clone->m_fStrength = m_fStrength;
  return clone;
}

void NiPSysGravityModifier::ProcessClone(NiCloningProcess& process) {
  NiPSysModifier::ProcessClone(process);
  auto* clone = static_cast<NiPSysGravityModifier*>(process.FindClone(this));
  if (!clone || !m_pkGravityObj) return;
  auto* objectClone = static_cast<NiAVObject*>(process.FindClone(m_pkGravityObj));
  if (objectClone) clone->m_pkGravityObj = objectClone;
}
