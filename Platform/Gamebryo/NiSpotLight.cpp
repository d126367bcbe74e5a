/*
 * Streams, compares and clones a spot light by letting NiPointLight handle its part first and then
 * treating the two cone values. A field added to the class has to be added to all four methods.
 */
#include "Platform/Gamebryo/NiSpotLight.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiSpotLight::ms_RTTI("NiSpotLight", &NiPointLight::ms_RTTI);

NiObject* NiSpotLight::CreateObject() { return new NiSpotLight; }

void NiSpotLight::LoadBinary(NiStream& stream) {
  // The base part comes first in the block, then angle and exponent; SaveBinary must keep the same
  // order.
  NiPointLight::LoadBinary(stream);
  stream.Read(m_fOuterSpotAngle);
  stream.Read(m_fSpotExponent);
}

void NiSpotLight::SaveBinary(NiStream& stream) {
  NiPointLight::SaveBinary(stream);
  stream.Write(m_fOuterSpotAngle);
  stream.Write(m_fSpotExponent);
}

bool NiSpotLight::IsEqual(NiObject* other) {
  if (!NiPointLight::IsEqual(other)) return false;
  // The cast rests on the base comparison having turned down objects of another type.
  auto* light = static_cast<NiSpotLight*>(other);
  return m_fOuterSpotAngle == light->m_fOuterSpotAngle && m_fSpotExponent == light->m_fSpotExponent;
}

NiObject* NiSpotLight::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiSpotLight;
  // This class has no CopyMembers of its own, so the two cone values are copied by hand below.
  CopyMembers(clone, process);
  clone->m_fOuterSpotAngle = m_fOuterSpotAngle;
  clone->m_fSpotExponent = m_fSpotExponent;
  return clone;
}
