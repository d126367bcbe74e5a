/*
 * Streams, compares, prints and clones an extra-data object that holds one string. Each override
 * lets NiExtraData handle its own part before m_kString, so LoadBinary and SaveBinary must keep
 * the same order: base data first, then the string.
 */
#include "Platform/Gamebryo/NiStringExtraData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiStringExtraData::ms_RTTI("NiStringExtraData", &NiExtraData::ms_RTTI);

NiObject* NiStringExtraData::CreateObject() { return new NiStringExtraData; }

void NiStringExtraData::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  stream.LoadFixedString(m_kString);
}

bool NiStringExtraData::RegisterStreamables(NiStream& stream) {
  if (!NiExtraData::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kString);
  return true;
}

void NiStringExtraData::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.SaveFixedString(m_kString);
}

bool NiStringExtraData::IsEqual(NiObject* other) {
  if (!NiExtraData::IsEqual(other)) return false;
  // The cast checks nothing itself and is valid only when other is a NiStringExtraData, so the
  // base comparison has to come first.
  auto* typed = static_cast<NiStringExtraData*>(other);
  return m_kString == typed->m_kString;
}

void NiStringExtraData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (strings) strings->push_back(NiGetViewerString("m_kString", m_kString.c_str()));
}

NiObject* NiStringExtraData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiStringExtraData;
  CopyMembers(clone, process);
  clone->m_kString = m_kString;
  return clone;
}
