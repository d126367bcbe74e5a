/*
 * Stores a block of bytes in the stream as a 32-bit length followed by that many raw bytes.
 * LoadBinary and SaveBinary handle the base class part first and must keep the same field order.
 * The bytes live in one vector, so cloning and comparing work on its contents.
 */
#include "Platform/Gamebryo/NiBinaryExtraData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiBinaryExtraData::ms_RTTI("NiBinaryExtraData", &NiExtraData::ms_RTTI);

NiObject* NiBinaryExtraData::CreateObject() { return new NiBinaryExtraData; }

void NiBinaryExtraData::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  uint32_t size = 0;
  stream.Read(size);
  // The length is checked before the resize, so a bad value cannot trigger a huge allocation: a
  // length of 100 with 40 bytes left marks the read failed and leaves m_kData unchanged.
  if (size > stream.GetRemainingBlockBytes()) {
    stream.MarkReadFailed();
    return;
  }
  m_kData.resize(size);
  stream.ReadBytes(m_kData.data(), size);
}

bool NiBinaryExtraData::RegisterStreamables(NiStream& stream) {
  if (!NiExtraData::RegisterStreamables(stream)) return false;
  return true;
}

void NiBinaryExtraData::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.Write(static_cast<uint32_t>(m_kData.size()));
  stream.WriteBytes(m_kData.data(), static_cast<uint32_t>(m_kData.size()));
}

bool NiBinaryExtraData::IsEqual(NiObject* other) {
  if (!NiExtraData::IsEqual(other)) return false;
  auto* typed = static_cast<NiBinaryExtraData*>(other);
  return m_kData == typed->m_kData;
}

void NiBinaryExtraData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (strings) strings->push_back(NiGetViewerString("Size", static_cast<unsigned int>(m_kData.size())));
}

NiObject* NiBinaryExtraData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBinaryExtraData;
  CopyMembers(clone, process);
  clone->m_kData = m_kData;
  return clone;
}
