/*
 * Streams, compares and clones the attenuation factors on top of the NiLight state. Load, save,
 * comparison and copying each run the NiLight step first, then take the factors in the same order.
 */
#include "Platform/Gamebryo/NiPointLight.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiPointLight::ms_RTTI("NiPointLight", &NiLight::ms_RTTI);

NiObject* NiPointLight::CreateObject() { return new NiPointLight; }

void NiPointLight::LoadBinary(NiStream& stream) {
  NiLight::LoadBinary(stream);
  stream.Read(m_fAtten0);
  stream.Read(m_fAtten1);
  stream.Read(m_fAtten2);
}

void NiPointLight::SaveBinary(NiStream& stream) {
  NiLight::SaveBinary(stream);
  stream.Write(m_fAtten0);
  stream.Write(m_fAtten1);
  stream.Write(m_fAtten2);
}

bool NiPointLight::IsEqual(NiObject* other) {
  if (!NiLight::IsEqual(other)) return false;
  // The cast is reached only after NiLight::IsEqual has accepted other, and it relies on that
  // check for the type.
  auto* light = static_cast<NiPointLight*>(other);
  return m_fAtten0 == light->m_fAtten0 && m_fAtten1 == light->m_fAtten1 && m_fAtten2 == light->m_fAtten2;
}

NiObject* NiPointLight::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPointLight;
  CopyMembers(clone, process);
  return clone;
}

void NiPointLight::CopyMembers(NiPointLight* clone, NiCloningProcess& process) {
  NiLight::CopyMembers(clone, process);
  clone->m_fAtten0 = m_fAtten0;
  clone->m_fAtten1 = m_fAtten1;
  clone->m_fAtten2 = m_fAtten2;
}
