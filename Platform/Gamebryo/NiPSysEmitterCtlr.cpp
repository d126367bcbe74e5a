/*
 * Turns a birth rate into whole particles. Each update advances the key time, samples the rate
 * there, counts the births since the previous key time and hands the emitter one age per birth.
 * The previous key time is the only state this class itself carries between updates.
 */
#include "Platform/Gamebryo/NiPSysEmitterCtlr.h"

#include <vector>

#include "Platform/Gamebryo/NiBlendInterpolator.h"
#include "Platform/Gamebryo/NiPSysEmitter.h"
#include "Platform/Gamebryo/NiParticleSystem.h"

const NiRTTI NiPSysEmitterCtlr::ms_RTTI("NiPSysEmitterCtlr", &NiPSysModifierCtlr::ms_RTTI);

NiObject* NiPSysEmitterCtlr::CreateObject() { return new NiPSysEmitterCtlr; }

NiPSysEmitter* NiPSysEmitterCtlr::GetEmitter() const { return NiDynamicCast<NiPSysEmitter>(m_pkModifier); }

// Subtracting two truncated totals keeps fractions from being lost between updates at a steady
// rate. With rate 10, start 0, previous 0.25 and now 0.55 the totals are 2 and 5, so 3 particles
// are born, the first index is 2 and the limit is 0.55.
NiPSysEmitterCtlr::Emission NiPSysEmitterCtlr::ComputeEmission(float previous, float now, float start, float end,
                                                               float rate) {
  Emission emission;
  // Written as a negated comparison so that a NaN rate is rejected too.
  if (!(rate > 0.0f) || end <= start || now <= start || previous >= end) return emission;
  float t1 = (now < end ? now : end) - start;
  float t0 = previous - start > 0.0f ? previous - start : 0.0f;
  int32_t j = static_cast<int32_t>(t0 * rate);
  int32_t k = static_cast<int32_t>(t1 * rate);
  emission.m_iCount = k - j > 0 ? k - j : 0;
  emission.m_iFirst = j;
  emission.m_fLimit = t1;
  return emission;
}

bool NiPSysEmitterCtlr::AdvanceTime(float time, float& previous) {
  float last = m_fLastScaledTime;
  if (DontDoUpdate(time)) return false;
  // The first update and a wrap of the cycle start from the span's start.
  previous = (last < m_fLoKeyTime || m_fScaledTime < last) ? m_fLoKeyTime : last;
  // Stored only after previous has been derived from the old value. Update calls this before it
  // looks for an emitter or a rate, so time spent without either is not made up later in a burst.
  m_fLastScaledTime = m_fScaledTime;
  return true;
}

bool NiPSysEmitterCtlr::GetBirthRate(float keyTime, float& rate) {
  NiInterpolator* interpolator = m_spInterpolator;
  // A blend interpolator is replaced by its single interpolator; if that is null there is no rate
  // and nothing is emitted.
  if (auto* blend = NiDynamicCast<NiBlendInterpolator>(interpolator)) interpolator = blend->GetSingleInterpolator();
  if (!interpolator) return false;
  return interpolator->Update(keyTime, GetTarget(), rate);
}

void NiPSysEmitterCtlr::Update(float time) {
  float previous = 0.0f;
  if (!AdvanceTime(time, previous)) return;
  float rate = 0.0f;
  NiPSysEmitter* emitter = GetEmitter();
  if (!emitter || !GetBirthRate(m_fScaledTime, rate)) return;
  // Scaled before the births are counted, because the count and the ages must use the same rate.
  if (NiParticleSystem* system = emitter->GetSystemPointer()) rate *= system->GetLODEmitScale();
  Emission emission = ComputeEmission(previous, m_fScaledTime, m_fLoKeyTime, m_fHiKeyTime, rate);
  if (emission.m_iCount <= 0) return;
  uint16_t count = static_cast<uint16_t>(emission.m_iCount > 0xFFFF ? 0xFFFF : emission.m_iCount);
  std::vector<float> ages(count);
  for (uint16_t i = 0; i < count; ++i) {
    // Birth k happens at k / rate, so the example above gives ages 0.25, 0.15 and 0.05, oldest
    // first.
    ages[i] = emission.m_fLimit - static_cast<float>(emission.m_iFirst + i + 1) / rate;
  }
  emitter->EmitParticles(time, count, ages.data());
}

NiObject* NiPSysEmitterCtlr::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysEmitterCtlr;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysEmitterCtlr::CopyMembers(NiPSysEmitterCtlr* clone, NiCloningProcess& process) {
  NiPSysModifierCtlr::CopyMembers(clone, process);
  clone->m_fLastScaledTime = m_fLastScaledTime;
}
