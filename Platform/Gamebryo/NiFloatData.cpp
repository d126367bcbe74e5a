/*
 * Stores, compares and edits a list of float keys that share one key type. Edits look keys up by
 * exact time, and insertion keeps them in time order.
 */
#include "Platform/Gamebryo/NiFloatData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiFloatData::ms_RTTI("NiFloatData", &NiObject::ms_RTTI);

NiObject* NiFloatData::CreateObject() { return new NiFloatData; }

void NiFloatData::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  NiLoadKeys(stream, m_kKeys, m_eType);
}

void NiFloatData::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  NiSaveKeys(stream, m_kKeys, m_eType);
}

bool NiFloatData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* data = static_cast<NiFloatData*>(other);
  if (m_kKeys.size() != data->m_kKeys.size()) return false;
  // The key type matters only when there are keys; two empty lists are equal whatever their types.
  if (!m_kKeys.empty() && m_eType != data->m_eType) return false;
  for (size_t i = 0; i < m_kKeys.size(); ++i) {
    if (m_kKeys[i].m_fTime != data->m_kKeys[i].m_fTime || m_kKeys[i].m_fValue != data->m_kKeys[i].m_fValue) {
      return false;
    }
  }
  return true;
}

uint32_t NiFloatData::InsertKey(float time) {
  const uint32_t found = NiFindKeyAtTime(m_kKeys, time);
  if (found < m_kKeys.size()) return found;
  uint32_t lastIndex = 0;
  NiFloatKey key;
  key.m_fTime = time;
  // The value is evaluated from the existing keys before the new one goes in. With linear keys 0
  // at time 0 and 10 at time 2, InsertKey(1) stores 5 and returns index 1.
  key.m_fValue = NiEvaluateFloatKeys(time, GetAnim(), m_eType, GetNumKeys(), lastIndex);
  return NiInsertKeyAtTime(m_kKeys, key);
}

bool NiFloatData::RemoveKey(float time) { return NiRemoveKeyAtTime(m_kKeys, time); }

void NiFloatData::SetKeyValue(uint32_t index, float value) {
  if (index < m_kKeys.size()) m_kKeys[index].m_fValue = value;
}
