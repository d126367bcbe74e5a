/*
 * Streams and compares three independent key arrays. Loading and saving both go rotation,
 * position, scale after the base class's part, and that order is the stream format, so a change to
 * one must be made to the other.
 */
#include "Platform/Gamebryo/NiTransformData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiTransformData::ms_RTTI("NiTransformData", &NiObject::ms_RTTI);

NiObject* NiTransformData::CreateObject() { return new NiTransformData; }

void NiTransformData::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  NiLoadKeys(stream, m_kRotKeys, m_eRotType);
  NiLoadKeys(stream, m_kPosKeys, m_ePosType);
  NiLoadKeys(stream, m_kScaleKeys, m_eScaleType);
}

void NiTransformData::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  NiSaveKeys(stream, m_kRotKeys, m_eRotType);
  NiSaveKeys(stream, m_kPosKeys, m_ePosType);
  NiSaveKeys(stream, m_kScaleKeys, m_eScaleType);
}

bool NiTransformData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* data = static_cast<NiTransformData*>(other);
  // Comparing the sizes first keeps the loops below from indexing past the end of the other
  // object's arrays.
  if (m_kRotKeys.size() != data->m_kRotKeys.size() || m_kPosKeys.size() != data->m_kPosKeys.size() ||
      m_kScaleKeys.size() != data->m_kScaleKeys.size()) {
    return false;
  }
  // The sizes already match here, so testing one side for emptiness covers both. The type of an
  // empty channel is ignored: two objects without scale keys can be equal with different scale
  // types.
  if ((!m_kRotKeys.empty() && m_eRotType != data->m_eRotType) ||
      (!m_kPosKeys.empty() && m_ePosType != data->m_ePosType) ||
      (!m_kScaleKeys.empty() && m_eScaleType != data->m_eScaleType)) {
    return false;
  }
  for (size_t i = 0; i < m_kRotKeys.size(); ++i) {
    if (m_kRotKeys[i].m_fTime != data->m_kRotKeys[i].m_fTime || m_kRotKeys[i].m_kValue != data->m_kRotKeys[i].m_kValue)
      return false;
  }
  for (size_t i = 0; i < m_kPosKeys.size(); ++i) {
    if (m_kPosKeys[i].m_fTime != data->m_kPosKeys[i].m_fTime || m_kPosKeys[i].m_kValue != data->m_kPosKeys[i].m_kValue)
      return false;
  }
  for (size_t i = 0; i < m_kScaleKeys.size(); ++i) {
    if (m_kScaleKeys[i].m_fTime != data->m_kScaleKeys[i].m_fTime ||
        m_kScaleKeys[i].m_fValue != data->m_kScaleKeys[i].m_fValue)
      return false;
  }
  return true;
}
