/*
 * Yields one float over time, from shared key data or, without keys, from a stored pose value.
 * Update writes the evaluated result back into m_fFloatValue, so that field is both the pose and
 * the latest result, with NiQuatTransform::INVALID meaning no value. The key queries describe a
 * single channel, 0. Loading takes two steps: LoadBinary reads the value and the link ID, and
 * LinkObject later turns the ID into the data object.
 */
#include "Platform/Gamebryo/NiFloatInterpolator.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiFloatInterpolator::ms_RTTI("NiFloatInterpolator", &NiKeyBasedInterpolator::ms_RTTI);

NiObject* NiFloatInterpolator::CreateObject() { return new NiFloatInterpolator; }

bool NiFloatInterpolator::Update(float time, NiObjectNET*, float& value) {
  if (m_spFloatData && m_spFloatData->GetNumKeys() > 0) {
    // m_uiLastIdx stays with the interpolator between calls, so each evaluation is handed the
    // index left from the one before.
    m_fFloatValue = NiEvaluateFloatKeys(time, m_spFloatData->GetAnim(), m_spFloatData->GetType(),
                                        m_spFloatData->GetNumKeys(), m_uiLastIdx);
  }
  // On false neither value nor m_fLastTime is changed, so the caller keeps what it had. The exact
  // comparison works because INVALID is a marker that is stored, not computed.
  if (m_fFloatValue == NiQuatTransform::INVALID) return false;
  value = m_fFloatValue;
  m_fLastTime = time;
  return true;
}

uint32_t NiFloatInterpolator::GetKeyCount(uint16_t channel) const {
  return channel == 0 && m_spFloatData ? m_spFloatData->GetNumKeys() : 0;
}

NiAnimationKey::KeyType NiFloatInterpolator::GetKeyType(uint16_t channel) const {
  return channel == 0 && m_spFloatData ? m_spFloatData->GetType() : NiAnimationKey::NOINTERP;
}

NiAnimationKey::KeyContent NiFloatInterpolator::GetKeyContent(uint16_t channel) const {
  return channel == 0 ? NiAnimationKey::FLOATKEY : NiAnimationKey::NUMKEYCONTENTS;
}

const void* NiFloatInterpolator::GetKeyArray(uint16_t channel) const {
  return channel == 0 && m_spFloatData ? m_spFloatData->GetAnim() : nullptr;
}

uint8_t NiFloatInterpolator::GetKeyStride(uint16_t channel) const {
  return channel == 0 ? sizeof(NiFloatKey) : 0;
}

bool NiFloatInterpolator::GetChannelPosed(uint16_t channel) const {
  // Any data object, even one with no keys, makes the channel count as not posed.
  return channel == 0 && !m_spFloatData && m_fFloatValue != NiQuatTransform::INVALID;
}

void NiFloatInterpolator::LoadBinary(NiStream& stream) {
  NiKeyBasedInterpolator::LoadBinary(stream);
  stream.Read(m_fFloatValue);
  // The value and then the link must be read in the order SaveBinary writes them.
  stream.ReadLinkID();  // float data
}

void NiFloatInterpolator::LinkObject(NiStream& stream) {
  NiKeyBasedInterpolator::LinkObject(stream);
  m_spFloatData = stream.GetObjectFromLinkIDAs<NiFloatData>();
}

bool NiFloatInterpolator::RegisterStreamables(NiStream& stream) {
  if (!NiKeyBasedInterpolator::RegisterStreamables(stream)) return false;
  if (m_spFloatData) m_spFloatData->RegisterStreamables(stream);
  return true;
}

void NiFloatInterpolator::SaveBinary(NiStream& stream) {
  NiKeyBasedInterpolator::SaveBinary(stream);
  stream.Write(m_fFloatValue);
  stream.SaveLinkID(m_spFloatData);
}

bool NiFloatInterpolator::IsEqual(NiObject* other) {
  if (!NiKeyBasedInterpolator::IsEqual(other)) return false;
  auto* interpolator = static_cast<NiFloatInterpolator*>(other);
  if (m_fFloatValue != interpolator->m_fFloatValue) return false;
  // Two missing data objects are equal, one missing is a difference; IsEqual is called only when
  // both exist.
  if (!m_spFloatData || !interpolator->m_spFloatData) return !m_spFloatData && !interpolator->m_spFloatData;
  return m_spFloatData->IsEqual(interpolator->m_spFloatData);
}

NiObject* NiFloatInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiFloatInterpolator;
  CopyMembers(clone, process);
  return clone;
}

void NiFloatInterpolator::CopyMembers(NiFloatInterpolator* clone, NiCloningProcess& process) {
  NiKeyBasedInterpolator::CopyMembers(clone, process);
  // After an Update with keys this is the last evaluated value, not the one that was loaded.
  clone->m_fFloatValue = m_fFloatValue;
  // The clone refers to the same key data, so a later change to the keys shows in both.
  clone->m_spFloatData = m_spFloatData;
}
