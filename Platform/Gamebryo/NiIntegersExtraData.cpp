/*
 * Streams, compares, lists and clones extra data that adds an integer array to NiExtraData. In the
 * stream the array is a 32-bit count followed by its values, after the base's fields.
 */
#include "Platform/Gamebryo/NiIntegersExtraData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiIntegersExtraData::ms_RTTI("NiIntegersExtraData", &NiExtraData::ms_RTTI);

NiObject* NiIntegersExtraData::CreateObject() { return new NiIntegersExtraData; }

void NiIntegersExtraData::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  uint32_t count = 0;
  stream.Read(count);
  // With 40 bytes left in the block, a count of 10 passes and 11 fails the read. The test must
  // precede the resize, which would otherwise allocate whatever the count asks for; dividing the
  // bytes avoids overflow in a multiplication.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    stream.MarkReadFailed();
    return;
  }
  m_kValues.resize(count);
  for (int32_t& value : m_kValues) stream.Read(value);
}

bool NiIntegersExtraData::RegisterStreamables(NiStream& stream) {
  if (!NiExtraData::RegisterStreamables(stream)) return false;
  return true;
}

void NiIntegersExtraData::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.Write(static_cast<uint32_t>(m_kValues.size()));
  for (int32_t value : m_kValues) stream.Write(value);
}

bool NiIntegersExtraData::IsEqual(NiObject* other) {
  if (!NiExtraData::IsEqual(other)) return false;
  auto* typed = static_cast<NiIntegersExtraData*>(other);
  return m_kValues == typed->m_kValues;
}

void NiIntegersExtraData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  // Just the count is listed, not the values.
  if (strings) strings->push_back(NiGetViewerString("Count", static_cast<unsigned int>(m_kValues.size())));
}

NiObject* NiIntegersExtraData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiIntegersExtraData;
  CopyMembers(clone, process);
  clone->m_kValues = m_kValues;
  return clone;
}
