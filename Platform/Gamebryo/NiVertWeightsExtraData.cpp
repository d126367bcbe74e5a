/*
 * Streams a list of floats behind a 16-bit count, after the base class's part, and gives clones
 * their own copy of the list.
 */
#include "Platform/Gamebryo/NiVertWeightsExtraData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiVertWeightsExtraData::ms_RTTI("NiVertWeightsExtraData", &NiExtraData::ms_RTTI);

NiObject* NiVertWeightsExtraData::CreateObject() { return new NiVertWeightsExtraData; }

void NiVertWeightsExtraData::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  uint16_t count = 0;
  stream.Read(count);
  // A weight takes four bytes, so with 10 bytes left a count of 2 passes and 3 fails, before
  // anything is allocated.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    stream.MarkReadFailed();
    return;
  }
  m_kWeights.resize(count);
  for (float& weight : m_kWeights) stream.Read(weight);
}

bool NiVertWeightsExtraData::RegisterStreamables(NiStream& stream) {
  if (!NiExtraData::RegisterStreamables(stream)) return false;
  return true;
}

void NiVertWeightsExtraData::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  // The cast loses nothing, as SetWeights and LoadBinary both take a 16-bit count.
  stream.Write(static_cast<uint16_t>(m_kWeights.size()));
  for (float weight : m_kWeights) stream.Write(weight);
}

bool NiVertWeightsExtraData::IsEqual(NiObject* other) {
  if (!NiExtraData::IsEqual(other)) return false;
  auto* typed = static_cast<NiVertWeightsExtraData*>(other);
  // The floats are compared exactly, so a NaN weight makes the lists unequal.
  return m_kWeights == typed->m_kWeights;
}

void NiVertWeightsExtraData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  // A null array skips this class's line, though the base has been called with it by then.
  if (strings) strings->push_back(NiGetViewerString("Count", static_cast<unsigned int>(m_kWeights.size())));
}

NiObject* NiVertWeightsExtraData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiVertWeightsExtraData;
  CopyMembers(clone, process);
  clone->m_kWeights = m_kWeights;
  return clone;
}
