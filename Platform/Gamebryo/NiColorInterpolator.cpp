/*
 * Produces a colour from shared key data or from the pose, and answers the key queries for its one
 * channel, number 0. Update keeps its result in m_kColorValue, the same member that holds the
 * pose, so evaluating keys replaces the posed colour.
 */
#include "Platform/Gamebryo/NiColorInterpolator.h"

const NiRTTI NiColorInterpolator::ms_RTTI("NiColorInterpolator", &NiKeyBasedInterpolator::ms_RTTI);

NiObject* NiColorInterpolator::CreateObject() { return new NiColorInterpolator; }

bool NiColorInterpolator::Update(float time, NiObjectNET*, NiColorA& value) {
  if (m_spColorData && m_spColorData->GetNumKeys() > 0) {
    // m_uiLastIdx is kept between calls and handed to the evaluation each time, unlike the
    // throwaway index in NiColorData::InsertKey.
    m_kColorValue = NiEvaluateColorKeys(time, m_spColorData->GetAnim(), m_spColorData->GetType(),
                                        m_spColorData->GetNumKeys(), m_uiLastIdx);
  } else if (!m_bPosed) {
    // Neither keys nor pose: value and m_fLastTime stay as they were.
    return false;
  }
  value = m_kColorValue;
  m_fLastTime = time;
  return true;
}

uint32_t NiColorInterpolator::GetKeyCount(uint16_t channel) const {
  return channel == 0 && m_spColorData ? m_spColorData->GetNumKeys() : 0;
}

NiAnimationKey::KeyType NiColorInterpolator::GetKeyType(uint16_t channel) const {
  // Without key data, or for a channel other than 0, the answer is NOINTERP, to go with a key
  // count of 0.
  return channel == 0 && m_spColorData ? m_spColorData->GetType() : NiAnimationKey::NOINTERP;
}

NiAnimationKey::KeyContent NiColorInterpolator::GetKeyContent(uint16_t channel) const {
  // NUMKEYCONTENTS serves as the "no such channel" answer.
  return channel == 0 ? NiAnimationKey::COLORKEY : NiAnimationKey::NUMKEYCONTENTS;
}

const void* NiColorInterpolator::GetKeyArray(uint16_t channel) const {
  return channel == 0 && m_spColorData ? m_spColorData->GetAnim() : nullptr;
}

uint8_t NiColorInterpolator::GetKeyStride(uint16_t channel) const {
  return channel == 0 ? sizeof(NiColorKey) : 0;
}

bool NiColorInterpolator::GetChannelPosed(uint16_t channel) const {
  return channel == 0 && !m_spColorData && m_bPosed;
}

bool NiColorInterpolator::IsEqual(NiObject* other) {
  if (!NiKeyBasedInterpolator::IsEqual(other)) return false;
  auto* interpolator = static_cast<NiColorInterpolator*>(other);
  if (m_bPosed != interpolator->m_bPosed || m_kColorValue != interpolator->m_kColorValue) return false;
  // If either side lacks data, the two are equal only when both lack it; past this line both
  // pointers can be used.
  if (!m_spColorData || !interpolator->m_spColorData) return !m_spColorData && !interpolator->m_spColorData;
  return m_spColorData->IsEqual(interpolator->m_spColorData);
}
