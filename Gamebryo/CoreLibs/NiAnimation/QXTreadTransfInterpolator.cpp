/*
 * Turns phase keys into a phase advance per update and stores the pose pairs that the tread
 * controller's slots point to. Update needs the value and time of the previous call, so its result
 * depends on the order of calls. Loading takes two steps: LoadBinary reads the poses and the link
 * number, and LinkObject later turns that link into the key data.
 */
#include "Gamebryo/CoreLibs/NiAnimation/QXTreadTransfInterpolator.h"

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiTransformInterpolator.h"
#include "QXCore/Memory/MemoryContextTracker.h"

const NiRTTI QXTreadTransfInterpolator::ms_RTTI("QXTreadTransfInterpolator", &NiKeyBasedInterpolator::ms_RTTI);

namespace {
constexpr int kMemoryContextAnimation = 60;
// Name index + two poses of eight floats.
constexpr uint32_t kPoseBytes = 4 + 2 * 32;
}  // namespace

NiObject* QXTreadTransfInterpolator::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextAnimation, false, __FILE__, __LINE__);
  return new QXTreadTransfInterpolator;
}

bool QXTreadTransfInterpolator::Update(float time, NiObjectNET*, NiQuatTransform&) {
  // Without keys only the time moves on; the last value and the phase delta stay as they were.
  if (!m_spFloatData || m_spFloatData->GetNumKeys() == 0) {
    m_fLastTime = time;
    return true;
  }
  float value = NiEvaluateFloatKeys(time, m_spFloatData->GetAnim(), m_spFloatData->GetType(),
                                    m_spFloatData->GetNumKeys(), m_uiLastIdx);
  // Both time and value must have dropped for a wrap. From 0.9 to 0.2 the advance is (1 - 0.9) +
  // 0.2 = 0.3 instead of -0.7; an ordinary step from 0.3 to 0.5 gives 0.2.
  if (time < m_fLastTime && value < m_fLastValue) {
    // The animation wrapped around: the phase went on to 1 and started again.
    m_fPhaseDelta = (1.0f - m_fLastValue) + value;
  } else {
    m_fPhaseDelta = value - m_fLastValue;
  }
  m_fLastValue = value;
  m_fLastTime = time;
  return true;
}

uint32_t QXTreadTransfInterpolator::GetKeyCount(uint16_t channel) const {
  return channel == 0 && m_spFloatData ? m_spFloatData->GetNumKeys() : 0;
}

NiAnimationKey::KeyType QXTreadTransfInterpolator::GetKeyType(uint16_t channel) const {
  return channel == 0 && m_spFloatData ? m_spFloatData->GetType() : NiAnimationKey::NOINTERP;
}

NiAnimationKey::KeyContent QXTreadTransfInterpolator::GetKeyContent(uint16_t channel) const {
  return channel == 0 ? NiAnimationKey::FLOATKEY : NiAnimationKey::NUMKEYCONTENTS;
}

const void* QXTreadTransfInterpolator::GetKeyArray(uint16_t channel) const {
  return channel == 0 && m_spFloatData ? m_spFloatData->GetAnim() : nullptr;
}

uint8_t QXTreadTransfInterpolator::GetKeyStride(uint16_t channel) const {
  return channel == 0 ? sizeof(NiFloatKey) : 0;
}

// The clone gets its own pose array but shares the key data. It also takes over the last value, so
// its next delta continues from the same phase, while its key search index starts at 0.
NiObject* QXTreadTransfInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXTreadTransfInterpolator;
  NiKeyBasedInterpolator::CopyMembers(clone, process);
  clone->m_kPoses = m_kPoses;
  clone->m_spFloatData = m_spFloatData;
  clone->m_fLastValue = m_fLastValue;
  clone->m_fPhaseDelta = m_fPhaseDelta;
  return clone;
}

void QXTreadTransfInterpolator::LoadBinary(NiStream& stream) {
  NiKeyBasedInterpolator::LoadBinary(stream);
  uint32_t count = 0;
  stream.Read(count);
  // The count comes from the stream and is checked before memory is reserved for it. A pose takes
  // 68 bytes, so 680 remaining bytes allow at most 10. Dividing the remainder avoids the overflow
  // that multiplying a large count could cause.
  if (count > stream.GetRemainingBlockBytes() / kPoseBytes) {
    stream.MarkReadFailed();
    return;
  }
  m_kPoses.assign(count, QXTreadPose());
  for (QXTreadPose& pose : m_kPoses) {
    stream.LoadFixedString(pose.m_kTargetName);
    NiLoadQuatTransform(stream, pose.m_kPoseA);
    NiLoadQuatTransform(stream, pose.m_kPoseB);
  }
  stream.ReadLinkID();  // float data
}

void QXTreadTransfInterpolator::LinkObject(NiStream& stream) {
  NiKeyBasedInterpolator::LinkObject(stream);
  // Links are taken in the order in which they were read, so the base class must fetch its own
  // first.
  m_spFloatData = stream.GetObjectFromLinkIDAs<NiFloatData>();
}

bool QXTreadTransfInterpolator::RegisterStreamables(NiStream& stream) {
  if (!NiKeyBasedInterpolator::RegisterStreamables(stream)) return false;
  // Target names must be registered before saving, since SaveBinary stores them through the
  // stream's string table.
  for (const QXTreadPose& pose : m_kPoses) stream.RegisterFixedString(pose.m_kTargetName);
  if (m_spFloatData) m_spFloatData->RegisterStreamables(stream);
  return true;
}

// The order of fields must match LoadBinary exactly, and a change of the pose layout also has to
// change kPoseBytes.
void QXTreadTransfInterpolator::SaveBinary(NiStream& stream) {
  NiKeyBasedInterpolator::SaveBinary(stream);
  stream.Write(static_cast<uint32_t>(m_kPoses.size()));
  for (const QXTreadPose& pose : m_kPoses) {
    stream.SaveFixedString(pose.m_kTargetName);
    NiSaveQuatTransform(stream, pose.m_kPoseA);
    NiSaveQuatTransform(stream, pose.m_kPoseB);
  }
  stream.SaveLinkID(m_spFloatData);
}

bool QXTreadTransfInterpolator::IsEqual(NiObject* other) { return NiKeyBasedInterpolator::IsEqual(other); }
