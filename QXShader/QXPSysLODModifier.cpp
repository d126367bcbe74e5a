/*
 * Turns the shader LOD level of a particle system's fade node into an emission scale and a size
 * scale, and hands both to the system on each update. Update finds the level through the system's
 * shader property, and ComputeScales does the arithmetic. Distances are held in memory as LOD
 * levels and converted only while loading and saving.
 */
#include "QXShader/QXPSysLODModifier.h"

#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderProperty.h"

namespace {
constexpr int kMemoryContextShaders = 58;
// Files store the distances as three times the LOD level.
constexpr float kStoredDistanceScale = 3.0f;
}  // namespace

const NiRTTI QXPSysLODModifier::ms_RTTI("QXPSysLODModifier", &NiPSysModifier::ms_RTTI);

NiObject* QXPSysLODModifier::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  return new QXPSysLODModifier;
}

void QXPSysLODModifier::ComputeScales(float level, float& emit, float& size) const {
  emit = 1.0f;
  size = 1.0f;
  // A level equal to the begin distance, or NaN, fails this test and keeps both scales at 1.
  if (!(m_fBeginDistance < level)) return;
  if (m_fEndDistance < level) {
    emit = m_fEndEmitScale;
    size = m_fEndSizeScale;
    return;
  }
  // Only levels above begin and not above end get here, so the divisor is positive even if the two
  // distances were set equal or reversed. With begin 1, end 3, level 2 and an end emit scale of
  // 0.5, g is 0.5 and emit is 0.75.
  const float g = (level - m_fBeginDistance) / (m_fEndDistance - m_fBeginDistance);
  emit = 1.0f + (m_fEndEmitScale - 1.0f) * g;
  size = 1.0f + (m_fEndSizeScale - 1.0f) * g;
}

bool QXPSysLODModifier::Update(float, NiParticlesData*) {
  NiParticleSystem* system = GetSystemPointer();
  if (system == nullptr) return true;
  float emit = 1.0f;
  float size = 1.0f;
  // Every shader property has a fade node; a system without a shader
  // property draws at full detail.
  auto* property = NiDynamicCast<QXShaderProperty>(system->GetShaderProperty());
  QXFadeNode* fade = property ? property->GetFadeNode() : nullptr;
  if (fade && !fade->GetIgnoreFade()) ComputeScales(fade->GetShaderLODLevel(), emit, size);
  // Written on every update, also when nothing was computed, so scales from an earlier update do
  // not linger once the fade node is gone or ignores fading.
  system->SetLODEmitScale(emit);
  system->SetLODSizeScale(size);
  return true;
}

void QXPSysLODModifier::LoadBinary(NiStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  stream.Read(m_fBeginDistance);
  stream.Read(m_fEndDistance);
  stream.Read(m_fEndEmitScale);
  stream.Read(m_fEndSizeScale);
  // Set after the base load so that it replaces any order the base block supplied.
  m_uiOrder = 1;
  // A stored distance of 6 becomes level 2; SaveBinary multiplies by the same factor, so both have
  // to change together.
  m_fBeginDistance /= kStoredDistanceScale;
  m_fEndDistance /= kStoredDistanceScale;
}

void QXPSysLODModifier::SaveBinary(NiStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.Write(m_fBeginDistance * kStoredDistanceScale);
  stream.Write(m_fEndDistance * kStoredDistanceScale);
  stream.Write(m_fEndEmitScale);
  stream.Write(m_fEndSizeScale);
}

bool QXPSysLODModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* lod = static_cast<QXPSysLODModifier*>(other);
  return m_fBeginDistance == lod->m_fBeginDistance && m_fEndDistance == lod->m_fEndDistance &&
         m_fEndEmitScale == lod->m_fEndEmitScale && m_fEndSizeScale == lod->m_fEndSizeScale;
}

void QXPSysLODModifier::GetViewerStrings(NiViewerStringsArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (strings) strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
}

NiObject* QXPSysLODModifier::CreateClone(NiCloningProcess& process) {
  QXPSysLODModifier* clone = nullptr;
  {
    // The tracker's scope covers just the allocation; the members are copied after it has ended.
    MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
    clone = new QXPSysLODModifier;
  }
  CopyMembers(clone, process);
  clone->m_fBeginDistance = m_fBeginDistance;
  clone->m_fEndDistance = m_fEndDistance;
  clone->m_fEndEmitScale = m_fEndEmitScale;
  clone->m_fEndSizeScale = m_fEndSizeScale;
  return clone;
}
