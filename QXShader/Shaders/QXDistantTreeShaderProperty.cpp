/*
 * Hands out the render passes of distant-tree geometry and keeps them between calls.
 * GetRenderPasses filters by solo fade node and render mode, then fills the base class's pass list
 * on first use; GetExtraPass keeps a depth pass outside that list, which the destructor has to
 * free. Both passes point back to this property, so a clone shares the texture but makes an extra
 * pass of its own.
 */
#include "QXShader/Shaders/QXDistantTreeShaderProperty.h"

#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXDistantTreeShader.h"

const NiRTTI QXDistantTreeShaderProperty::ms_RTTI("QXDistantTreeShaderProperty", &QXShaderProperty::ms_RTTI);

namespace {

constexpr int kMemoryContextPasses = 26;
constexpr int kMemoryContextShaders = 30;
// The accumulation group of the distant trees.
constexpr uint8_t kDistantTreePassType = 7;

}  // namespace

QXDistantTreeShaderProperty::QXDistantTreeShaderProperty() = default;

QXDistantTreeShaderProperty::~QXDistantTreeShaderProperty() {
  m_spTexture = nullptr;
  // The extra pass was allocated directly and is in no list, so nothing but this destructor gives
  // it back.
  if (m_pExtraPass != nullptr) QXRenderPass::Free(m_pExtraPass);
  m_pExtraPass = nullptr;
}

NiObject* QXDistantTreeShaderProperty::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  auto* clone = new QXDistantTreeShaderProperty;
  CopyCloneFields(clone, process);
  // Shares the texture by taking another reference. The extra pass is not copied: it refers to the
  // source property, and two destructors would free it.
  clone->m_spTexture = m_spTexture;
  return clone;
}

void QXDistantTreeShaderProperty::GetViewerStrings(NiViewerStringsArray* strings) {
  QXShaderProperty::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(NiFormatViewerString("--- %s ---", "QXDistantTreeShaderProperty"));
  strings->push_back(NiFormatViewerString("%s = %s", "texture", "Diffuse"));
}

QXRenderPass** QXDistantTreeShaderProperty::GetRenderPasses(NiGeometry* geometry, int32_t renderMode,
                                                            QXShaderAccumulator*) {
  QXFadeNode* solo = QXShaderManager::GetSoloFadeNode();
  if (solo != nullptr && solo != GetFadeNode()) return nullptr;
  if (renderMode >= 12 && renderMode <= 17) return nullptr;
  if (renderMode == 26 || renderMode == 27) return GetUtilityPass(geometry);
  // Opened after the early returns, so the memory context covers just the making of this
  // property's own pass.
  MemoryContextTracker tracker(kMemoryContextPasses, false, __FILE__, __LINE__);
  QXRenderPass** list = GetRenderPassList();
  // The pass keeps the geometry of the first call; later calls return the same list whatever
  // geometry they bring.
  if (*list == nullptr) {
    QXRenderPass* pass = AddRenderPass(list, QXShaderManager::GetShader(QXShaderManager::kDistantTreeShader), this,
                                       geometry, QXDistantTreeShader::kColorTechnique, 0);
    if (pass != nullptr) pass->m_ucPassType = kDistantTreePassType;
  }
  return list;
}

QXRenderPass* QXDistantTreeShaderProperty::GetExtraPass(NiGeometry* geometry) {
  if (m_bExtraPassMade) return m_pExtraPass;
  // Set before the allocation, so a null result is remembered too and the allocation is not tried
  // again on every call.
  m_bExtraPassMade = true;
  m_pExtraPass = QXRenderPass::Allocate(QXShaderManager::GetShader(QXShaderManager::kDistantTreeShader), this,
                                        geometry, QXDistantTreeShader::kDepthTechnique, 0, nullptr);
  return m_pExtraPass;
}
