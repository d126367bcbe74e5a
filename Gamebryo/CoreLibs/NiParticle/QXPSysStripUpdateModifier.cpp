/*
 * Drives the trails kept by QXStripPSysData from the particle system's modifier chain. Update
 * passes particles that meet its interval test to UpdateStrip with the shared colour array, and
 * InitializeNewParticle empties a slot's strip so a new particle does not continue the trail of
 * the slot's former user. The points live in the data object; the modifier itself holds just the
 * interval.
 */
#include "Gamebryo/CoreLibs/NiParticle/QXPSysStripUpdateModifier.h"

#include "Gamebryo/CoreLibs/NiParticle/QXStripPSysData.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"

const NiRTTI QXPSysStripUpdateModifier::ms_RTTI("QXPSysStripUpdateModifier", &NiPSysModifier::ms_RTTI);

namespace {
constexpr int kMemoryContextParticles = 63;
constexpr uint32_t kLoadedOrder = 8000;
}  // namespace

NiObject* QXPSysStripUpdateModifier::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
  return new QXPSysStripUpdateModifier;
}

bool QXPSysStripUpdateModifier::Update(float time, NiParticlesData* data) {
  auto* strips = NiDynamicCast<QXStripPSysData>(data);
  // Data of another kind has no strips to update, and the result is still true.
  if (!strips) return true;
  const NiColorA* colors = strips->GetParticleColors();
  for (uint16_t i = 0; i < strips->GetNumParticles(); ++i) {
    if (time - strips->GetLastUpdateTime(i) > m_fUpdateDeltaTime) strips->UpdateStrip(i, time, colors);
  }
  return true;
}

void QXPSysStripUpdateModifier::InitializeNewParticle(NiParticlesData* data, uint16_t index) {
  if (auto* strips = NiDynamicCast<QXStripPSysData>(data)) strips->ResetStrip(index);
}

void QXPSysStripUpdateModifier::LoadBinary(NiStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  // Set after the base load, so it replaces whatever order that load left in the field.
  m_uiOrder = kLoadedOrder;
  stream.Read(m_fUpdateDeltaTime);
}

void QXPSysStripUpdateModifier::SaveBinary(NiStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.Write(m_fUpdateDeltaTime);
}

bool QXPSysStripUpdateModifier::IsEqual(NiObject* other) {
  // The cast runs only when the base comparison has succeeded. The floats are compared exactly,
  // with no tolerance.
  return NiPSysModifier::IsEqual(other) &&
         m_fUpdateDeltaTime == static_cast<QXPSysStripUpdateModifier*>(other)->m_fUpdateDeltaTime;
}

void QXPSysStripUpdateModifier::GetViewerStrings(NiViewerStringsArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  strings->push_back(NiFormatViewerString("%s = %g", "fUpdateDeltaTime", m_fUpdateDeltaTime));
}

NiObject* QXPSysStripUpdateModifier::CreateClone(NiCloningProcess& process) {
  QXPSysStripUpdateModifier* clone = nullptr;
  {
    // The inner scope ends the tracker before CopyMembers, so it covers the allocation alone.
    MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
    clone = new QXPSysStripUpdateModifier;
  }
  CopyMembers(clone, process);
  clone->m_fUpdateDeltaTime = m_fUpdateDeltaTime;
  return clone;
}
