/*
 * Fills, reuses and frees render passes, each of which owns its array of light pointers. Allocate
 * goes through Init and Set to SetLights, and Free goes through Clear, so the array is managed in
 * just two places, both under one lock. The in-use byte tells Clear whether a batch renderer still
 * links the pass.
 */
#include "QXShader/QXRenderPass.h"

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXSpinLock.h"
#include "QXShader/QXBatchRenderer.h"

namespace {
// The render-pass allocation lock, held while light arrays are allocated.
QXSpinLock s_lightArrayLock;
}  // namespace

QXRenderPass* QXRenderPass::Allocate(QXShader* shader, QXShaderProperty* property, NiGeometry* geometry,
                                     uint32_t technique, uint8_t lightCount, QXLight* const* lights) {
  auto* pass = new QXRenderPass;
  pass->Init(shader, property, geometry, technique, lightCount, lights);
  return pass;
}

void QXRenderPass::Free(QXRenderPass* pass) {
  if (pass == nullptr) return;
  // Deleting alone would leak the light array and could leave a batch renderer linked to freed
  // memory.
  pass->Clear();
  delete pass;
}

void QXRenderPass::Init(QXShader* shader, QXShaderProperty* property, NiGeometry* geometry, uint32_t technique,
                        uint8_t lightCount, QXLight* const* lights) {
  m_pNext = nullptr;
  // Clear relies on this byte to unlink the pass, so Init must not be used on a pass that is still
  // registered; Set is the call that keeps it.
  m_ucInUse = 0;
  Set(shader, property, geometry, technique, lightCount, lights);
}

void QXRenderPass::Set(QXShader* shader, QXShaderProperty* property, NiGeometry* geometry, uint32_t technique,
                       uint8_t lightCount, QXLight* const* lights) {
  m_pShader = shader;
  m_pShaderProperty = property;
  m_pGeometry = geometry;
  m_uiTechniqueID = technique;
  m_ucPassType = 0;
  m_ucFade = 0;
  m_ucLOD = 3;
  if (lightCount != 0) {
    SetLights(lightCount, lights);
  } else {
    // The array stays allocated; with the count at 0, the next non-empty SetLights replaces it.
    m_ucLightCount = 0;
  }
}

void QXRenderPass::SetLights(uint8_t count, QXLight* const* lights) {
  s_lightArrayLock.Lock();
  // The stored count doubles as the known capacity. After 4 lights and then 2, the array of 4 is
  // kept, but a request for 3 allocates again because 3 is more than 2.
  if (m_ppLights != nullptr && count > m_ucLightCount) {
    delete[] m_ppLights;
    m_ppLights = nullptr;
  }
  if (m_ppLights == nullptr && count != 0) m_ppLights = new QXLight*[count];
  s_lightArrayLock.Unlock();
  m_ucLightCount = count;
  // A null list still gives count entries, all null.
  for (uint8_t i = 0; i < count; ++i) m_ppLights[i] = lights != nullptr ? lights[i] : nullptr;
}

NiAlphaProperty* QXRenderPass::GetAlphaProperty() const {
  return m_pGeometry != nullptr ? static_cast<NiAlphaProperty*>(m_pGeometry->GetProperty(NiProperty::ALPHA))
                                : nullptr;
}

void QXRenderPass::Clear() {
  if (m_ucInUse != 0) {
    QX_REPORT("Clearing a render pass that is still registered with a batch renderer.");
    // Has to come before the pass is emptied or freed, as the batch chains run through the pass
    // itself.
    QXBatchRenderer::UnlinkPassEverywhere(this);
  }
  m_uiTechniqueID = 0;
  s_lightArrayLock.Lock();
  delete[] m_ppLights;
  s_lightArrayLock.Unlock();
  m_ppLights = nullptr;
  m_ucLightCount = 0;
  m_ucFade = 0;
}
