/*
 * Streams, compares, lists and copies the state lights share on top of NiAVObject. The stream
 * holds the dimmer, then the ambient, diffuse and specular colours, and load and save must agree
 * on that order. The effect colour is carried by cloning alone.
 */
#include "Platform/Gamebryo/NiLight.h"

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"

const NiRTTI NiLight::ms_RTTI("NiLight", &NiAVObject::ms_RTTI);

namespace {

// Three floats in the order r, g, b, which WriteColour mirrors.
void ReadColour(NiStream& stream, NiColor& colour) {
  stream.Read(colour.r);
  stream.Read(colour.g);
  stream.Read(colour.b);
}

void WriteColour(NiStream& stream, const NiColor& colour) {
  stream.Write(colour.r);
  stream.Write(colour.g);
  stream.Write(colour.b);
}

}  // namespace

void NiLight::LoadBinary(NiStream& stream) {
  NiAVObject::LoadBinary(stream);
  stream.Read(m_fDimmer);
  ReadColour(stream, m_kAmb);
  ReadColour(stream, m_kDiff);
  ReadColour(stream, m_kSpec);
}

void NiLight::SaveBinary(NiStream& stream) {
  NiAVObject::SaveBinary(stream);
  stream.Write(m_fDimmer);
  WriteColour(stream, m_kAmb);
  WriteColour(stream, m_kDiff);
  WriteColour(stream, m_kSpec);
}

bool NiLight::IsEqual(NiObject* other) {
  if (!NiAVObject::IsEqual(other)) return false;
  auto* light = static_cast<NiLight*>(other);
  // The effect colour is left out, so two lights that differ just there compare equal, as they
  // would after a save and load.
  return m_fDimmer == light->m_fDimmer && m_kAmb == light->m_kAmb && m_kDiff == light->m_kDiff &&
         m_kSpec == light->m_kSpec;
}

void NiLight::GetViewerStrings(NiViewerStringsArray* strings) {
  NiAVObject::GetViewerStrings(strings);
  strings->push_back(NiGetViewerString("NiLight", ""));
  strings->push_back(NiGetViewerString("m_fDimmer", m_fDimmer));
  strings->push_back(NiFormatViewerString("m_kAmb = (%g, %g, %g)", m_kAmb.r, m_kAmb.g, m_kAmb.b));
  strings->push_back(NiFormatViewerString("m_kDiff = (%g, %g, %g)", m_kDiff.r, m_kDiff.g, m_kDiff.b));
  strings->push_back(NiFormatViewerString("m_kSpec = (%g, %g, %g)", m_kSpec.r, m_kSpec.g, m_kSpec.b));
}

void NiLight::CopyMembers(NiLight* clone, NiCloningProcess& process) {
  NiAVObject::CopyMembers(clone, process);
  clone->m_fDimmer = m_fDimmer;
  clone->m_kAmb = m_kAmb;
  clone->m_kDiff = m_kDiff;
  clone->m_kSpec = m_kSpec;
  // Copied although it is never streamed, since a clone has no other way to receive it.
  clone->m_kEffect = m_kEffect;
}
