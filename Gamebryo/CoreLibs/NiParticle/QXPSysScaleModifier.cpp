/*
 * Sets particle sizes by looking up each particle's life fraction in a table of samples. Update
 * computes the fraction and the curve interpolates. Clones point to the same counted curve, so
 * SetValues on it affects them all, while SetCurve or a load gives one modifier another curve.
 */
#include "Gamebryo/CoreLibs/NiParticle/QXPSysScaleModifier.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/Gamebryo/NiParticlesData.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"

const NiRTTI QXPSysScaleModifier::ms_RTTI("QXPSysScaleModifier", &NiPSysModifier::ms_RTTI);

namespace {
constexpr int kMemoryContextParticles = 63;
}  // namespace

QXPSysScaleCurve::~QXPSysScaleCurve() { NiFree(m_pfValues); }

void QXPSysScaleCurve::SetValues(uint32_t count, const float* values) {
  // The old samples are freed before the new ones are copied, so values must not point into this
  // curve's own array.
  NiFree(m_pfValues);
  m_pfValues = nullptr;
  m_uiCount = 0;
  if (count == 0 || !values) return;
  m_pfValues = static_cast<float*>(NiMalloc(sizeof(float) * count));
  if (!m_pfValues) return;
  std::memcpy(m_pfValues, values, sizeof(float) * count);
  // Set last, so a failed allocation leaves an empty curve and not a count without samples.
  m_uiCount = count;
}

float QXPSysScaleCurve::Evaluate(float x) const {
  if (m_uiCount == 0) return 1.0f;
  if (!(x > 0.0f)) x = 0.0f;  // also NaN
  if (x >= 1.0f) return m_pfValues[m_uiCount - 1];
  // Five samples at x = 0.6 give position 2.4: sample 2 plus 0.4 of the step to sample 3.
  float position = x * static_cast<float>(m_uiCount - 1);
  auto index = static_cast<uint32_t>(std::floor(position));
  // Covers a curve with a single sample, and rounding that lifts the position to the last one;
  // index + 1 would otherwise pass the end.
  if (index + 1 >= m_uiCount) return m_pfValues[m_uiCount - 1];
  return m_pfValues[index] + (m_pfValues[index + 1] - m_pfValues[index]) * (position - static_cast<float>(index));
}

NiObject* QXPSysScaleModifier::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
  return new QXPSysScaleModifier;
}

bool QXPSysScaleModifier::Update(float, NiParticlesData* data) {
  float* sizes = data ? data->GetSizes() : nullptr;
  if (!sizes || !m_spCurve) return true;
  NiParticleInfo* info = data->GetParticleInfo();
  for (uint16_t i = 0; i < data->GetNumParticles(); ++i) {
    // A particle without a life span is at the end of it.
    float fraction = info[i].m_fLifeSpan > 0.0f ? info[i].m_fAge / info[i].m_fLifeSpan : 1.0f;
    // The curve value replaces the stored size and is not multiplied with it.
    sizes[i] = m_spCurve->Evaluate(fraction);
  }
  return true;
}

void QXPSysScaleModifier::LoadBinary(NiStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  uint32_t count = 0;
  stream.Read(count);
  // Checked before the vector is allocated, so a damaged count cannot ask for a huge buffer. With
  // 40 bytes left, at most 10 floats are accepted; a larger count fails the read and leaves an
  // empty curve.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    stream.MarkReadFailed();
    count = 0;
  }
  std::vector<float> values(count);
  for (uint32_t i = 0; i < count; ++i) stream.Read(values[i]);
  // A new object, so a curve shared with clones keeps its samples.
  m_spCurve = new QXPSysScaleCurve;
  m_spCurve->SetValues(count, values.data());
}

void QXPSysScaleModifier::SaveBinary(NiStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  // A missing curve is written as count 0, which loads back as an empty curve.
  uint32_t count = m_spCurve ? m_spCurve->GetCount() : 0;
  stream.Write(count);
  for (uint32_t i = 0; i < count; ++i) stream.Write(m_spCurve->GetValues()[i]);
}

bool QXPSysScaleModifier::IsEqual(NiObject* other) {
  return NiPSysModifier::IsEqual(other) && m_spCurve == static_cast<QXPSysScaleModifier*>(other)->m_spCurve;
}

void QXPSysScaleModifier::GetViewerStrings(NiViewerStringsArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (strings) strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
}

NiObject* QXPSysScaleModifier::CreateClone(NiCloningProcess& process) {
  QXPSysScaleModifier* clone = nullptr;
  {
    MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
    clone = new QXPSysScaleModifier;
  }
  CopyMembers(clone, process);
  clone->m_spCurve = m_spCurve;
  return clone;
}
