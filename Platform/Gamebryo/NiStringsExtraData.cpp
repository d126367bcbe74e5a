/*
 * Compares and clones extra data holding a vector of strings; two lists are equal only when they
 * have the same strings in the same order.
 */
#include "Platform/Gamebryo/NiStringsExtraData.h"

const NiRTTI NiStringsExtraData::ms_RTTI("NiStringsExtraData", &NiExtraData::ms_RTTI);

NiObject* NiStringsExtraData::CreateObject() { return new NiStringsExtraData; }

bool NiStringsExtraData::IsEqual(NiObject* other) {
  if (!NiExtraData::IsEqual(other)) return false;
  return m_kStrings == static_cast<NiStringsExtraData*>(other)->m_kStrings;
}

NiObject* NiStringsExtraData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiStringsExtraData;
  CopyMembers(clone, process);
  clone->m_kStrings = m_kStrings;
  return clone;
}
