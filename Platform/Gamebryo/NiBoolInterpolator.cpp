/*
 * Gives a bool over time, from keys if there are any and otherwise from a stored constant. Both
 * paths meet in m_bBoolValue, where INVALID_BOOL means no value. The key queries describe a single
 * channel, 0, and give empty answers for others. The key data is a separate linked object, read as
 * a link ID in LoadBinary and resolved in LinkObject.
 */
#include "Platform/Gamebryo/NiBoolInterpolator.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiBoolInterpolator::ms_RTTI("NiBoolInterpolator", &NiKeyBasedInterpolator::ms_RTTI);

NiObject* NiBoolInterpolator::CreateObject() { return new NiBoolInterpolator; }

bool NiBoolInterpolator::Update(float time, NiObjectNET*, bool& value) {
  if (m_spBoolData && m_spBoolData->GetNumKeys() > 0) {
    // The result overwrites the stored constant, so m_bBoolValue holds the latest evaluated value
    // and is what SaveBinary writes.
    m_bBoolValue = NiEvaluateBoolKeys(time, m_spBoolData->GetAnim(), m_spBoolData->GetNumKeys(), m_uiLastIdx) ? 1 : 0;
  }
  // Reached with INVALID_BOOL only when there are no keys to evaluate; value and m_fLastTime are
  // then left alone.
  if (m_bBoolValue == INVALID_BOOL) return false;
  value = m_bBoolValue != 0;
  m_fLastTime = time;
  return true;
}

uint32_t NiBoolInterpolator::GetKeyCount(uint16_t channel) const {
  return channel == 0 && m_spBoolData ? m_spBoolData->GetNumKeys() : 0;
}

NiAnimationKey::KeyType NiBoolInterpolator::GetKeyType(uint16_t channel) const {
  return channel == 0 && m_spBoolData ? m_spBoolData->GetType() : NiAnimationKey::NOINTERP;
}

NiAnimationKey::KeyContent NiBoolInterpolator::GetKeyContent(uint16_t channel) const {
  return channel == 0 ? NiAnimationKey::BOOLKEY : NiAnimationKey::NUMKEYCONTENTS;
}

const void* NiBoolInterpolator::GetKeyArray(uint16_t channel) const {
  return channel == 0 && m_spBoolData ? m_spBoolData->GetAnim() : nullptr;
}

uint8_t NiBoolInterpolator::GetKeyStride(uint16_t channel) const { return channel == 0 ? sizeof(NiBoolKey) : 0; }

bool NiBoolInterpolator::GetChannelPosed(uint16_t channel) const {
  // Posed means a constant without a data object; attached data counts as not posed even if it has
  // no keys.
  return channel == 0 && !m_spBoolData && m_bBoolValue != INVALID_BOOL;
}

void NiBoolInterpolator::LoadBinary(NiStream& stream) {
  NiKeyBasedInterpolator::LoadBinary(stream);
  stream.Read(m_bBoolValue);
  // INVALID_BOOL is itself a legal stored value, so only larger bytes are rejected.
  if (m_bBoolValue > INVALID_BOOL) stream.MarkReadFailed();
  stream.ReadLinkID();  // bool data
}

void NiBoolInterpolator::LinkObject(NiStream& stream) {
  NiKeyBasedInterpolator::LinkObject(stream);
  m_spBoolData = stream.GetObjectFromLinkIDAs<NiBoolData>();
}

bool NiBoolInterpolator::RegisterStreamables(NiStream& stream) {
  if (!NiKeyBasedInterpolator::RegisterStreamables(stream)) return false;
  if (m_spBoolData) m_spBoolData->RegisterStreamables(stream);
  return true;
}

void NiBoolInterpolator::SaveBinary(NiStream& stream) {
  NiKeyBasedInterpolator::SaveBinary(stream);
  stream.Write(m_bBoolValue);
  stream.SaveLinkID(m_spBoolData);
}

bool NiBoolInterpolator::IsEqual(NiObject* other) {
  if (!NiKeyBasedInterpolator::IsEqual(other)) return false;
  auto* interpolator = static_cast<NiBoolInterpolator*>(other);
  // Update writes to this field, so interpolators with the same keys can compare unequal after
  // being evaluated at different times.
  if (m_bBoolValue != interpolator->m_bBoolValue) return false;
  // If either pointer is null, the two are equal only when both are.
  if (!m_spBoolData || !interpolator->m_spBoolData) return !m_spBoolData && !interpolator->m_spBoolData;
  return m_spBoolData->IsEqual(interpolator->m_spBoolData);
}

NiObject* NiBoolInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBoolInterpolator;
  NiKeyBasedInterpolator::CopyMembers(clone, process);
  clone->m_bBoolValue = m_bBoolValue;
  // The clone shares the key data object, so a ReplaceAnim on it shows in both interpolators.
  clone->m_spBoolData = m_spBoolData;
  return clone;
}
