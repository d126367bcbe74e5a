/*
 * Streams, compares, clones and describes the fog state. Each operation runs the NiProperty part
 * first and then handles this class's own fields, so the base data comes first in the stream.
 * Loading and saving must keep the same field order, because the values are written without names
 * or tags.
 */
#include "Platform/Gamebryo/NiFogProperty.h"

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"

const NiRTTI NiFogProperty::ms_RTTI("NiFogProperty", &NiProperty::ms_RTTI);

NiObject* NiFogProperty::CreateObject() { return new NiFogProperty; }

void NiFogProperty::LoadBinary(NiStream& stream) {
  NiProperty::LoadBinary(stream);
  stream.Read(m_uFlags);
  stream.Read(m_fDepth);
  // Eight values follow the base data: flags, depth, then r, g, b of the fog colour and r, g, b of
  // the far colour.
  for (NiColor* colour : {&m_kColor, &m_kFarColor}) {
    stream.Read(colour->r);
    stream.Read(colour->g);
    stream.Read(colour->b);
  }
}

void NiFogProperty::SaveBinary(NiStream& stream) {
  NiProperty::SaveBinary(stream);
  stream.Write(m_uFlags);
  stream.Write(m_fDepth);
  for (const NiColor* colour : {&m_kColor, &m_kFarColor}) {
    stream.Write(colour->r);
    stream.Write(colour->g);
    stream.Write(colour->b);
  }
}

bool NiFogProperty::IsEqual(NiObject* other) {
  if (!NiProperty::IsEqual(other)) return false;
  // The cast is unchecked and relies on the base comparison to have turned away objects of another
  // type. Floats are compared exactly, without a tolerance.
  auto* fog = static_cast<NiFogProperty*>(other);
  return m_uFlags == fog->m_uFlags && m_fDepth == fog->m_fDepth && m_kColor == fog->m_kColor &&
         m_kFarColor == fog->m_kFarColor;
}

NiObject* NiFogProperty::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiFogProperty;
  CopyMembers(clone, process);
  return clone;
}

void NiFogProperty::GetViewerStrings(NiViewerStringsArray* strings) {
  NiProperty::GetViewerStrings(strings);
  strings->push_back(NiGetViewerString("NiFogProperty", ""));
  // Derived from bit 0 of the flag word: flags of 3 show as true, flags of 2 as false.
  strings->push_back(NiGetViewerString("m_bFog", GetFog()));
  strings->push_back(NiGetViewerString("m_fDepth", m_fDepth));
  strings->push_back(NiFormatViewerString("m_kColor = (%g, %g, %g)", m_kColor.r, m_kColor.g, m_kColor.b));
}

void NiFogProperty::CopyMembers(NiFogProperty* clone, NiCloningProcess& process) {
  NiProperty::CopyMembers(clone, process);
  clone->m_uFlags = m_uFlags;
  clone->m_fDepth = m_fDepth;
  clone->m_kColor = m_kColor;
  clone->m_kFarColor = m_kFarColor;
}
