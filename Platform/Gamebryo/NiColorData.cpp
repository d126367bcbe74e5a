/*
 * Edits and compares a time-sorted array of colour keys, finding keys by exact time.
 */
#include "Platform/Gamebryo/NiColorData.h"

const NiRTTI NiColorData::ms_RTTI("NiColorData", &NiObject::ms_RTTI);

NiObject* NiColorData::CreateObject() { return new NiColorData; }

uint32_t NiColorData::InsertKey(float time) {
  const uint32_t found = NiFindKeyAtTime(m_kKeys, time);
  // An index below the key count means a key was found, so no second key is added at that time.
  if (found < m_kKeys.size()) return found;
  uint32_t lastIndex = 0;
  NiColorKey key;
  key.m_fTime = time;
  // Evaluated before the insertion, so the new key takes the colour the existing keys already give
  // at that time.
  key.m_kValue = NiEvaluateColorKeys(time, GetAnim(), m_eType, GetNumKeys(), lastIndex);
  return NiInsertKeyAtTime(m_kKeys, key);
}

bool NiColorData::RemoveKey(float time) { return NiRemoveKeyAtTime(m_kKeys, time); }

void NiColorData::SetKeyValue(uint32_t index, const NiColorA& value) {
  if (index < m_kKeys.size()) m_kKeys[index].m_kValue = value;
}

bool NiColorData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* data = static_cast<NiColorData*>(other);
  if (m_kKeys.size() != data->m_kKeys.size()) return false;
  // The key type matters only when there are keys; two empty arrays are equal whatever their
  // types.
  if (!m_kKeys.empty() && m_eType != data->m_eType) return false;
  for (size_t i = 0; i < m_kKeys.size(); ++i) {
    if (m_kKeys[i].m_fTime != data->m_kKeys[i].m_fTime || m_kKeys[i].m_kValue != data->m_kKeys[i].m_kValue) {
      return false;
    }
  }
  return true;
}
