/*
 * Delivers one fixed value whatever time is asked for, and streams, compares and clones it. Load
 * and save must keep the same order: the base fields, then the value, then the link.
 */
#include "Platform/Gamebryo/NiPoint3Interpolator.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiPoint3Interpolator::ms_RTTI("NiPoint3Interpolator", &NiInterpolator::ms_RTTI);

NiObject* NiPoint3Interpolator::CreateObject() { return new NiPoint3Interpolator; }

bool NiPoint3Interpolator::Update(float time, NiObjectNET*, NiPoint3& value) {
  // Only x is tested, and an absent value leaves both the output and m_fLastTime untouched.
  if (m_kPoint3Value.x == NiQuatTransform::INVALID) return false;
  value = m_kPoint3Value;
  m_fLastTime = time;
  return true;
}

void NiPoint3Interpolator::LoadBinary(NiStream& stream) {
  NiInterpolator::LoadBinary(stream);
  stream.Read(m_kPoint3Value);
  int32_t data = -1;
  stream.Read(data);
  if (data != -1) stream.RefuseBlock("position keys are not supported.");
}

void NiPoint3Interpolator::LinkObject(NiStream& stream) { NiInterpolator::LinkObject(stream); }

void NiPoint3Interpolator::SaveBinary(NiStream& stream) {
  NiInterpolator::SaveBinary(stream);
  stream.Write(m_kPoint3Value);
  // This is the null link, the one value LoadBinary accepts without refusing the block.
  stream.Write(int32_t(-1));
}

bool NiPoint3Interpolator::IsEqual(NiObject* other) {
  if (!NiInterpolator::IsEqual(other)) return false;
  const NiPoint3& value = static_cast<NiPoint3Interpolator*>(other)->m_kPoint3Value;
  return value.x == m_kPoint3Value.x && value.y == m_kPoint3Value.y && value.z == m_kPoint3Value.z;
}

NiObject* NiPoint3Interpolator::CreateClone(NiCloningProcess& process) {
  // The constructor carries the pose across, since CopyMembers here is the inherited one and
  // handles base state only.
  auto* clone = new NiPoint3Interpolator(m_kPoint3Value);
  CopyMembers(clone, process);
  return clone;
}
