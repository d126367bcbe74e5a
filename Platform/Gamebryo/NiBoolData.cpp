/*
 * Streams and compares an array of bool keys with its key type. Loading and saving go through a
 * matching pair of key helpers, after the base class part.
 */
#include "Platform/Gamebryo/NiBoolData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiBoolData::ms_RTTI("NiBoolData", &NiObject::ms_RTTI);

NiObject* NiBoolData::CreateObject() { return new NiBoolData; }

void NiBoolData::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  NiLoadKeys(stream, m_kKeys, m_eType);
}

void NiBoolData::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  NiSaveKeys(stream, m_kKeys, m_eType);
}

bool NiBoolData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* data = static_cast<NiBoolData*>(other);
  if (m_kKeys.size() != data->m_kKeys.size()) return false;
  // The sizes are equal here, so the type is ignored only when both arrays are empty. Keys must
  // then match in order, with exactly equal times.
  if (!m_kKeys.empty() && m_eType != data->m_eType) return false;
  for (size_t i = 0; i < m_kKeys.size(); ++i) {
    if (m_kKeys[i].m_fTime != data->m_kKeys[i].m_fTime || m_kKeys[i].m_bValue != data->m_kKeys[i].m_bValue) {
      return false;
    }
  }
  return true;
}
