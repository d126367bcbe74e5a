/*
 * Turns the births due since the last update into a particle count per emitter object and has the
 * master particle system emit them. Update advances the time, asks the emitter controller base for
 * the rate and the births, shares them out with ComputeCountPerEmitter and fills a list of ages
 * that it passes to the master. The master is a plain pointer that this class does not keep alive.
 * It is read as a link id, resolved in LinkObject, and redirected in ProcessClone when the scene
 * is cloned.
 */
#include "QXMain/QXPSysMultiTargetEmitterCtlr.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiPSysEmitter.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/QXMasterParticleSystem.h"

const NiRTTI QXPSysMultiTargetEmitterCtlr::ms_RTTI("QXPSysMultiTargetEmitterCtlr", &NiPSysEmitterCtlr::ms_RTTI);

namespace {
constexpr int kMemoryContextParticles = 63;
constexpr uint16_t kMaxPerEmitter = 100;
}  // namespace

NiObject* QXPSysMultiTargetEmitterCtlr::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
  return new QXPSysMultiTargetEmitterCtlr;
}

uint16_t QXPSysMultiTargetEmitterCtlr::ComputeCountPerEmitter(int32_t births, uint32_t registered,
                                                              uint16_t maxFullEmitters) {
  if (births <= 0 || registered == 0) return 0;
  // The products are formed in 64 bits, where a 32-bit count times a positive int32_t cannot
  // overflow.
  uint64_t byMaximum = static_cast<uint64_t>(maxFullEmitters) * static_cast<uint64_t>(births);
  uint64_t byRegistered = static_cast<uint64_t>(registered) * static_cast<uint64_t>(births);
  // For 10 births, 4 registered objects and a maximum of 2, this is min(20, 40) / 4 = 5. With a
  // single registered object it is min(20, 10) / 1 = 10, so the result never exceeds the births.
  uint64_t count = (byMaximum < byRegistered ? byMaximum : byRegistered) / registered;
  if (count > kMaxPerEmitter) count = kMaxPerEmitter;
  // Division rounds down, so 1 birth over 4 objects with a maximum of 2 gives 2 / 4 = 0; raising
  // it to 1 keeps slow rates emitting.
  if (count < 1) count = 1;
  return static_cast<uint16_t>(count);
}

void QXPSysMultiTargetEmitterCtlr::Update(float time) {
  if (!m_pkMaster || m_pkMaster->GetEmitterObjectCount() == 0) {
    // Nothing registered: keep the time current so that no backlog builds up.
    m_fLastTime = time;
    m_fLastScaledTime = ComputeScaledTime(time);
    return;
  }
  float previous = 0.0f;
  if (!AdvanceTime(time, previous)) return;
  float rate = 0.0f;
  NiPSysEmitter* emitter = GetEmitter();
  if (!emitter || !GetBirthRate(m_fScaledTime, rate)) return;
  Emission emission = ComputeEmission(previous, m_fScaledTime, m_fLoKeyTime, m_fHiKeyTime, rate);
  if (emission.m_iCount <= 0) return;
  uint16_t count = ComputeCountPerEmitter(emission.m_iCount, m_pkMaster->GetEmitterObjectCount(), m_usMaxFullEmitters);
  // The vector is a member so that its capacity is reused from one update to the next.
  m_kBirthTimes.clear();
  for (uint16_t i = 1; i <= count; ++i) {
    // Particle number m_iFirst + i is due at that number divided by the rate, and its age is what
    // remains up to the limit. With limit 1.0, first 4 and rate 10, the ages are 0.5, 0.4 and so
    // on, oldest first.
    m_kBirthTimes.push_back(emission.m_fLimit - static_cast<float>(emission.m_iFirst + i) / rate);
  }
  // The master gets the unscaled time. The pointer leads to exactly count ages and is good until
  // the next update refills the vector.
  m_pkMaster->UpdateEmitters(emitter, time, count, m_kBirthTimes.data(), m_usMaxFullEmitters);
}

void QXPSysMultiTargetEmitterCtlr::LoadBinary(NiStream& stream) {
  NiPSysEmitterCtlr::LoadBinary(stream);
  stream.Read(m_usMaxFullEmitters);
  if (m_usMaxFullEmitters == 0) m_usMaxFullEmitters = 1;
  // Link ids are consumed in the order they were read, so LinkObject must follow the order used
  // here, base class first. SaveBinary has to write the fields in this same order.
  stream.ReadWeakLinkID();
}

void QXPSysMultiTargetEmitterCtlr::LinkObject(NiStream& stream) {
  NiPSysEmitterCtlr::LinkObject(stream);
  m_pkMaster = stream.GetObjectFromLinkIDAs<QXMasterParticleSystem>();
}

void QXPSysMultiTargetEmitterCtlr::SaveBinary(NiStream& stream) {
  NiPSysEmitterCtlr::SaveBinary(stream);
  stream.Write(m_usMaxFullEmitters);
  stream.SaveLinkID(m_pkMaster);
}

bool QXPSysMultiTargetEmitterCtlr::IsEqual(NiObject* other) {
  // The cast below relies on the base comparison having rejected objects of another type.
  if (!NiPSysEmitterCtlr::IsEqual(other)) return false;
  auto* controller = static_cast<QXPSysMultiTargetEmitterCtlr*>(other);
  return m_pkMaster == controller->m_pkMaster && m_usMaxFullEmitters == controller->m_usMaxFullEmitters;
}

void QXPSysMultiTargetEmitterCtlr::GetViewerStrings(NiViewerStringsArray* strings) {
  NiPSysEmitterCtlr::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  strings->push_back(NiFormatViewerString("%s = %p", "Master Particle System", static_cast<void*>(m_pkMaster)));
  strings->push_back(NiFormatViewerString("%s = %hu", "Max Full Emitters", m_usMaxFullEmitters));
}

NiObject* QXPSysMultiTargetEmitterCtlr::CreateClone(NiCloningProcess& process) {
  QXPSysMultiTargetEmitterCtlr* clone = nullptr;
  {
    // The inner block ends the tracker right after the allocation, so CopyMembers runs outside it.
    MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
    clone = new QXPSysMultiTargetEmitterCtlr;
  }
  CopyMembers(clone, process);
  clone->m_usMaxFullEmitters = m_usMaxFullEmitters;
  // A provisional value: the master's clone may not exist yet, so ProcessClone settles the
  // pointer.
  clone->m_pkMaster = m_pkMaster;
  return clone;
}

void QXPSysMultiTargetEmitterCtlr::ProcessClone(NiCloningProcess& process) {
  NiPSysEmitterCtlr::ProcessClone(process);
  auto* clone = static_cast<QXPSysMultiTargetEmitterCtlr*>(process.FindClone(this));
  if (!clone) return;
  auto* masterClone = m_pkMaster ? static_cast<QXMasterParticleSystem*>(process.FindClone(m_pkMaster)) : nullptr;
  // A master outside the cloned tree has no clone, and both controllers then share it.
  clone->m_pkMaster = masterClone ? masterClone : m_pkMaster;
}
