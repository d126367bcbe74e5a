/*
 * Streams, compares and clones the alpha state, which is a 16-bit flag word and an 8-bit test
 * reference. Loading and saving use the same order, base data first, so a change to one must be
 * made in the other.
 */
#include "Platform/Gamebryo/NiAlphaProperty.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiAlphaProperty::ms_RTTI("NiAlphaProperty", &NiProperty::ms_RTTI);

NiObject* NiAlphaProperty::CreateObject() { return new NiAlphaProperty; }

void NiAlphaProperty::LoadBinary(NiStream& stream) {
  NiProperty::LoadBinary(stream);
  stream.Read(m_uFlags);
  stream.Read(m_ucTestRef);
}

void NiAlphaProperty::SaveBinary(NiStream& stream) {
  NiProperty::SaveBinary(stream);
  stream.Write(m_uFlags);
  stream.Write(m_ucTestRef);
}

bool NiAlphaProperty::IsEqual(NiObject* other) {
  if (!NiProperty::IsEqual(other)) return false;
  // Reached only once the base comparison has accepted other, which the unchecked cast depends on.
  auto* property = static_cast<NiAlphaProperty*>(other);
  return m_uFlags == property->m_uFlags && m_ucTestRef == property->m_ucTestRef;
}

NiObject* NiAlphaProperty::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiAlphaProperty;
  CopyMembers(clone, process);
  clone->m_uFlags = m_uFlags;
  clone->m_ucTestRef = m_ucTestRef;
  return clone;
}
