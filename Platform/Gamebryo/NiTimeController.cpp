/*
 * Maps application time to key time and carries a chain of controllers through streaming,
 * comparison and cloning. DontDoUpdate gates an update and stores the result of ComputeScaledTime
 * in m_fScaledTime. Loading takes two passes: LoadBinary reads values and link IDs, then
 * LinkObject turns the IDs into pointers. Cloning also takes two: CopyMembers copies values and
 * the chain, then ProcessClone sets the targets.
 */
#include "Platform/Gamebryo/NiTimeController.h"

#include <cmath>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiObjectNET.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiTimeController::ms_RTTI("NiTimeController", &NiObject::ms_RTTI);

void NiTimeController::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  stream.ReadLinkID();  // next controller (owned)
  stream.Read(m_uFlags);
  stream.Read(m_fFrequency);
  stream.Read(m_fPhase);
  stream.Read(m_fLoKeyTime);
  stream.Read(m_fHiKeyTime);
  stream.ReadWeakLinkID();  // target
}

void NiTimeController::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  // Links are taken in the order LoadBinary read them, next controller before target; swapping
  // these lines would mix up the two objects.
  m_spNext = stream.GetObjectFromLinkIDAs<NiTimeController>();
  m_pkTarget = stream.GetObjectFromLinkIDAs<NiObjectNET>();
}

bool NiTimeController::RegisterStreamables(NiStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  if (m_spNext) m_spNext->RegisterStreamables(stream);
  return true;
}

void NiTimeController::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveLinkID(m_spNext);
  stream.Write(m_uFlags);
  stream.Write(m_fFrequency);
  stream.Write(m_fPhase);
  stream.Write(m_fLoKeyTime);
  stream.Write(m_fHiKeyTime);
  stream.SaveLinkID(m_pkTarget);
}

bool NiTimeController::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* controller = static_cast<NiTimeController*>(other);
  if (m_uFlags != controller->m_uFlags || m_fFrequency != controller->m_fFrequency ||
      m_fPhase != controller->m_fPhase || m_fLoKeyTime != controller->m_fLoKeyTime ||
      m_fHiKeyTime != controller->m_fHiKeyTime) {
    return false;
  }
  // Targets are compared only for being present or absent, while the rest of the chain is compared
  // controller by controller.
  if ((m_pkTarget == nullptr) != (controller->m_pkTarget == nullptr)) return false;
  if (!m_spNext || !controller->m_spNext) return !m_spNext && !controller->m_spNext;
  return m_spNext->IsEqual(controller->m_spNext);
}

void NiTimeController::CopyMembers(NiTimeController* clone, NiCloningProcess& process) {
  NiObject::CopyMembers(clone, process);
  clone->m_uFlags = m_uFlags;
  clone->m_fFrequency = m_fFrequency;
  clone->m_fPhase = m_fPhase;
  clone->m_fLoKeyTime = m_fLoKeyTime;
  clone->m_fHiKeyTime = m_fHiKeyTime;
  clone->m_fStartTime = m_fStartTime;
  clone->m_fLastTime = m_fLastTime;
  clone->m_fWeightedLastTime = m_fWeightedLastTime;
  clone->m_fScaledTime = m_fScaledTime;
  if (m_spNext) clone->m_spNext = static_cast<NiTimeController*>(m_spNext->CreateClone(process));
}

void NiTimeController::ProcessClone(NiCloningProcess& process) {
  NiObject::ProcessClone(process);
  auto* clone = static_cast<NiTimeController*>(process.FindClone(this));
  if (!clone) return;
  // The clone's target is the target's clone when it was cloned with exactly its type; else none.
  NiObject* targetClone = m_pkTarget ? process.FindClone(m_pkTarget) : nullptr;
  clone->m_pkTarget = targetClone && targetClone->GetRTTI() == m_pkTarget->GetRTTI()
                          ? static_cast<NiObjectNET*>(targetClone)
                          : nullptr;
  if (m_spNext) m_spNext->ProcessClone(process);
}

float NiTimeController::ComputeScaledTime(float time) const {
  float scaled = time * m_fFrequency + m_fPhase;
  float span = m_fHiKeyTime - m_fLoKeyTime;
  // An empty or inverted key range ends here, which also keeps a zero span out of fmod; the
  // negated test catches a NaN span too.
  if (!(span > 0.0f)) return m_fLoKeyTime;
  switch (GetCycleType()) {
    // With keys from 0 to 2, a scaled time of 5 gives 1, -0.5 gives 1.5, and 4 gives 2 rather than
    // 0.
    case LOOP: {
      float offset = std::fmod(scaled - m_fLoKeyTime, span);
      if (offset < 0.0f) offset += span;
      // The end of a cycle is its high key time, not the next cycle's start.
      if (offset == 0.0f && scaled > m_fLoKeyTime) offset = span;
      return m_fLoKeyTime + offset;
    }
    // One period runs up and back down, so it is two spans long. With keys from 0 to 2, a scaled
    // time of 3 gives 1 on the way back.
    case REVERSE: {
      float offset = std::fmod(scaled - m_fLoKeyTime, 2.0f * span);
      if (offset < 0.0f) offset += 2.0f * span;
      return offset <= span ? m_fLoKeyTime + offset : m_fHiKeyTime - (offset - span);
    }
    default:
      if (scaled < m_fLoKeyTime) return m_fLoKeyTime;
      if (scaled > m_fHiKeyTime) return m_fHiKeyTime;
      return scaled;
  }
}

bool NiTimeController::DontDoUpdate(float time) {
  // An inactive controller returns before anything is recorded, so a forced update stays pending
  // until it is active again.
  if (!GetActive()) return true;
  if (time == m_fLastTime && !GetForceUpdate()) return true;
  m_fLastTime = time;
  m_fScaledTime = ComputeScaledTime(time);
  // A forced update counts once; left set, the flag would make repeated calls at the same time all
  // do the work.
  SetForceUpdate(false);
  return false;
}
