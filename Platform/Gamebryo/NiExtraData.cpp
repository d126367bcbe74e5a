/*
 * Streams, compares, shows and clones the name of an extra data item. Each override runs the
 * NiObject part first, so loading and saving go through the fields in the same order.
 */
#include "Platform/Gamebryo/NiExtraData.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiExtraData::ms_RTTI("NiExtraData", &NiObject::ms_RTTI);

NiObject* NiExtraData::CreateObject() { return new NiExtraData; }

void NiExtraData::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  stream.LoadFixedString(m_kName);
}

bool NiExtraData::RegisterStreamables(NiStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kName);
  return true;
}

void NiExtraData::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveFixedString(m_kName);
}

bool NiExtraData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  // Reached only once the base comparison has accepted other. Names compare by interned handle, so
  // two that differ only in case are equal.
  return m_kName == static_cast<NiExtraData*>(other)->m_kName;
}

void NiExtraData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (strings) strings->push_back(NiGetViewerString("m_kName", m_kName.c_str()));
}

NiObject* NiExtraData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiExtraData;
  CopyMembers(clone, process);
  return clone;
}

void NiExtraData::CopyMembers(NiExtraData* clone, NiCloningProcess& process) {
  NiObject::CopyMembers(clone, process);
  // Takes another reference to the same interned name; the characters are not duplicated.
  clone->m_kName = m_kName;
}
