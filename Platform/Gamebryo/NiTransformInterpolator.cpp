/*
 * Produces a transform for a given time, from key data when there is some and else from a stored
 * pose. m_kTransformValue serves both as the pose and as the result of the last evaluation, so a
 * component without keys carries over from call to call. m_bPose is derived from the data pointer
 * and the value, and the setters and LinkObject refresh it through UpdatePose. Loading takes two
 * steps: LoadBinary reads the value and a link ID, then LinkObject turns the ID into the data
 * pointer.
 */
#include "Platform/Gamebryo/NiTransformInterpolator.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiTransformInterpolator::ms_RTTI("NiTransformInterpolator", &NiKeyBasedInterpolator::ms_RTTI);

NiObject* NiTransformInterpolator::CreateObject() { return new NiTransformInterpolator; }

NiTransformInterpolator::NiTransformInterpolator(const NiQuatTransform& poseValue) : m_kTransformValue(poseValue) {
  UpdatePose();
}

// The stored value stays, so components for which the new data has no keys still come from it.
void NiTransformInterpolator::SetTransformData(NiTransformData* data) {
  m_spData = data;
  UpdatePose();
}

void NiTransformInterpolator::SetPoseValue(const NiQuatTransform& value) {
  // Dropping the data is what lets UpdatePose set m_bPose; with the data left in place, its keys
  // would overwrite components of the new value.
  m_spData = nullptr;
  m_kTransformValue = value;
  UpdatePose();
}

bool NiTransformInterpolator::Update(float time, NiObjectNET*, NiQuatTransform& value) {
  if (m_bPose) {
    m_fLastTime = time;
    value = m_kTransformValue;
    return true;
  }
  if (time == m_fLastTime) {
    value = m_kTransformValue;
    return !value.IsTransformInvalid();
  }
  if (m_spData) {
    // A channel is evaluated only when it has keys, since its key pointer is null otherwise. With
    // position keys alone, translation follows the time while rotation and scale stay as stored.
    // The channels have separate index fields because their key arrays are independent and may
    // differ in length and times.
    if (m_spData->GetNumPosKeys() > 0) {
      m_kTransformValue.SetTranslate(NiEvaluatePosKeys(time, m_spData->GetPosAnim(), m_spData->GetPosType(),
                                                       m_spData->GetNumPosKeys(), m_uiLastTransIdx));
    }
    if (m_spData->GetNumRotKeys() > 0) {
      m_kTransformValue.SetRotate(NiEvaluateRotKeys(time, m_spData->GetRotAnim(), m_spData->GetRotType(),
                                                    m_spData->GetNumRotKeys(), m_uiLastRotIdx));
    }
    if (m_spData->GetNumScaleKeys() > 0) {
      m_kTransformValue.SetScale(NiEvaluateFloatKeys(time, m_spData->GetScaleAnim(), m_spData->GetScaleType(),
                                                     m_spData->GetNumScaleKeys(), m_uiLastScaleIdx));
    }
  }
  value = m_kTransformValue;
  // The caller's value has been written even when this returns false. m_fLastTime then keeps its
  // old value, so a second call with the same time evaluates again instead of taking the shortcut
  // above.
  if (value.IsTransformInvalid()) return false;
  m_fLastTime = time;
  return true;
}

uint32_t NiTransformInterpolator::GetKeyCount(uint16_t channel) const {
  if (!m_spData) return 0;
  switch (channel) {
    case POSITION: return m_spData->GetNumPosKeys();
    case ROTATION: return m_spData->GetNumRotKeys();
    case SCALE: return m_spData->GetNumScaleKeys();
    default: return 0;
  }
}

NiAnimationKey::KeyType NiTransformInterpolator::GetKeyType(uint16_t channel) const {
  if (!m_spData) return NiAnimationKey::NOINTERP;
  switch (channel) {
    case POSITION: return m_spData->GetPosType();
    case ROTATION: return m_spData->GetRotType();
    case SCALE: return m_spData->GetScaleType();
    default: return NiAnimationKey::NOINTERP;
  }
}

// Answers from the channel number alone, so it works without key data; NUMKEYCONTENTS stands for
// an unknown channel.
NiAnimationKey::KeyContent NiTransformInterpolator::GetKeyContent(uint16_t channel) const {
  switch (channel) {
    case POSITION: return NiAnimationKey::POSKEY;
    case ROTATION: return NiAnimationKey::ROTKEY;
    case SCALE: return NiAnimationKey::FLOATKEY;
    default: return NiAnimationKey::NUMKEYCONTENTS;
  }
}

const void* NiTransformInterpolator::GetKeyArray(uint16_t channel) const {
  if (!m_spData) return nullptr;
  switch (channel) {
    case POSITION: return m_spData->GetPosAnim();
    case ROTATION: return m_spData->GetRotAnim();
    case SCALE: return m_spData->GetScaleAnim();
    default: return nullptr;
  }
}

uint8_t NiTransformInterpolator::GetKeyStride(uint16_t channel) const {
  switch (channel) {
    case POSITION: return sizeof(NiPosKey);
    case ROTATION: return sizeof(NiRotKey);
    case SCALE: return sizeof(NiFloatKey);
    default: return 0;
  }
}

// A channel counts as posed when it has no keys but the stored value has that component. With
// rotation keys, no scale keys and a stored scale, ROTATION gives false and SCALE gives true.
bool NiTransformInterpolator::GetChannelPosed(uint16_t channel) const {
  if (GetKeyCount(channel) > 0) return false;
  switch (channel) {
    case POSITION: return m_kTransformValue.IsTranslateValid();
    case ROTATION: return m_kTransformValue.IsRotateValid();
    case SCALE: return m_kTransformValue.IsScaleValid();
    default: return false;
  }
}

void NiLoadQuatTransform(NiStream& stream, NiQuatTransform& value) {
  stream.Read(value.m_kTranslate);
  stream.Read(value.m_kRotate.m_fW);
  stream.Read(value.m_kRotate.m_fX);
  stream.Read(value.m_kRotate.m_fY);
  stream.Read(value.m_kRotate.m_fZ);
  stream.Read(value.m_fScale);
}

void NiSaveQuatTransform(NiStream& stream, const NiQuatTransform& value) {
  stream.Write(value.m_kTranslate);
  stream.Write(value.m_kRotate.m_fW);
  stream.Write(value.m_kRotate.m_fX);
  stream.Write(value.m_kRotate.m_fY);
  stream.Write(value.m_kRotate.m_fZ);
  stream.Write(value.m_fScale);
}

void NiTransformInterpolator::LoadBinary(NiStream& stream) {
  NiKeyBasedInterpolator::LoadBinary(stream);
  NiLoadQuatTransform(stream, m_kTransformValue);
  stream.ReadLinkID();  // transform data
}

void NiTransformInterpolator::LinkObject(NiStream& stream) {
  NiKeyBasedInterpolator::LinkObject(stream);
  m_spData = stream.GetObjectFromLinkIDAs<NiTransformData>();
  // m_spData is not known before this point, so LoadBinary cannot settle the pose flag.
  UpdatePose();
}

bool NiTransformInterpolator::RegisterStreamables(NiStream& stream) {
  if (!NiKeyBasedInterpolator::RegisterStreamables(stream)) return false;
  if (m_spData) m_spData->RegisterStreamables(stream);
  return true;
}

void NiTransformInterpolator::SaveBinary(NiStream& stream) {
  NiKeyBasedInterpolator::SaveBinary(stream);
  NiSaveQuatTransform(stream, m_kTransformValue);
  stream.SaveLinkID(m_spData);
}

bool NiTransformInterpolator::IsEqual(NiObject* other) {
  if (!NiKeyBasedInterpolator::IsEqual(other)) return false;
  auto* interpolator = static_cast<NiTransformInterpolator*>(other);
  if (m_kTransformValue != interpolator->m_kTransformValue || m_bPose != interpolator->m_bPose) return false;
  // Two missing data pointers are equal, a single missing one is not; past this line both can be
  // dereferenced.
  if (!m_spData || !interpolator->m_spData) return !m_spData && !interpolator->m_spData;
  return m_spData->IsEqual(interpolator->m_spData);
}

NiObject* NiTransformInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiTransformInterpolator;
  CopyMembers(clone, process);
  return clone;
}

void NiTransformInterpolator::CopyMembers(NiTransformInterpolator* clone, NiCloningProcess& process) {
  NiKeyBasedInterpolator::CopyMembers(clone, process);
  clone->m_kTransformValue = m_kTransformValue;
  // The clone shares the key data instead of copying it, so keys replaced in that data change for
  // both interpolators.
  clone->m_spData = m_spData;
  clone->m_uiLastTransIdx = m_uiLastTransIdx;
  clone->m_uiLastRotIdx = m_uiLastRotIdx;
  clone->m_uiLastScaleIdx = m_uiLastScaleIdx;
  clone->m_bPose = m_bPose;
}
