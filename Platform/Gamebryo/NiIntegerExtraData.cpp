/*
 * Streams, compares, lists and clones extra data that adds one integer to NiExtraData. Loading and
 * saving both run the base part first, so the integer follows the base's fields and the two
 * methods must keep the same order.
 */
#include "Platform/Gamebryo/NiIntegerExtraData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiIntegerExtraData::ms_RTTI("NiIntegerExtraData", &NiExtraData::ms_RTTI);

NiObject* NiIntegerExtraData::CreateObject() { return new NiIntegerExtraData; }

void NiIntegerExtraData::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  stream.Read(m_iValue);
}

bool NiIntegerExtraData::RegisterStreamables(NiStream& stream) {
  if (!NiExtraData::RegisterStreamables(stream)) return false;
  return true;
}

void NiIntegerExtraData::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.Write(m_iValue);
}

bool NiIntegerExtraData::IsEqual(NiObject* other) {
  if (!NiExtraData::IsEqual(other)) return false;
  // The cast is unchecked and relies on the base comparison having turned away other types.
  auto* typed = static_cast<NiIntegerExtraData*>(other);
  return m_iValue == typed->m_iValue;
}

void NiIntegerExtraData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (strings) strings->push_back(NiGetViewerString("m_iValue", static_cast<int>(m_iValue)));
}

NiObject* NiIntegerExtraData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiIntegerExtraData;
  CopyMembers(clone, process);
  // The inherited CopyMembers does not know this field.
  clone->m_iValue = m_iValue;
  return clone;
}
