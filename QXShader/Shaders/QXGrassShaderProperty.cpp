/*
 * Chooses the technique of a grass draw from three flags and hands the renderer its passes.
 * GetRenderPasses keeps a list with one colour pass, rebuilt when the stored pass state is not 1;
 * GetExtraPass makes one depth pass on its first call and keeps it until the destructor. Both
 * kinds of pass point back at the property and name the shared grass shader. The remaining code
 * builds the property from a model's lighting property, clones it and streams it.
 */
#include "QXShader/Shaders/QXGrassShaderProperty.h"

#include "QXShader/Shaders/QXLightingShaderMaterial.h"

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXGrassShader.h"

const NiRTTI QXGrassShaderProperty::ms_RTTI("QXGrassShaderProperty", &QXLightingShaderProperty::ms_RTTI);

namespace {

constexpr int kMemoryContextPasses = 26;
constexpr int kMemoryContextShaders = 30;
constexpr int kMemoryContextStream = 58;

}  // namespace

QXGrassShaderProperty::QXGrassShaderProperty() {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  // Grass changes its material on its own: a unique copy of the base's.
  SetMaterial(GetMaterial(), true);
  // The base is given the address of a member of this class. The destructor passes null before
  // anything else, because members are destroyed before the base's destructor runs.
  SetLightData(&m_kGrassLightData);
}

QXGrassShaderProperty::QXGrassShaderProperty(const QXLightingShaderProperty* source) : QXGrassShaderProperty() {
  // The delegated constructor has already finished, so a null source leaves a complete property
  // with the defaults.
  if (source == nullptr) return;
  QXLightingShaderMaterial* from = source->GetLightingMaterial();
  QXLightingShaderMaterial* own = GetLightingMaterial();
  if (from != nullptr && own != nullptr) {
    // These writes go to the unique material made by the default constructor, so the model's
    // material is not changed.
    own->SetTextureSet(from->GetTextureSet());
    // The base texture as the model loaded it.
    own->m_spDiffuseTexture = from->m_spDiffuseTexture;
    SetSourceClampValue(from->m_uiClampMode);
  }
  SetFlag(36, source->GetFlag(36));
}

QXGrassShaderProperty::~QXGrassShaderProperty() {
  SetLightData(nullptr);
  // The cached depth pass is the property's own.
  if (m_pExtraPass != nullptr) QXRenderPass::Free(m_pExtraPass);
  m_pExtraPass = nullptr;
}

NiObject* QXGrassShaderProperty::Create() {
  MemoryContextTracker tracker(kMemoryContextStream, false, __FILE__, __LINE__);
  auto* property = new QXGrassShaderProperty;
  QX_ASSERT(property != nullptr, "");
  return property;
}

// --- Clone and stream ------------------------------------------------------------------

NiObject* QXGrassShaderProperty::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  auto* clone = new QXGrassShaderProperty;
  CopyCloneFields(clone, process);
  // The cached depth pass stays behind: one property owns and frees it. The clone starts with none
  // made and builds its own on its first GetExtraPass.
  clone->m_uiSourceClampValue = m_uiSourceClampValue;
  clone->m_fWindSpeedFactor = m_fWindSpeedFactor;
  return clone;
}

// The block is the shader-property base's, read as it is written.
void QXGrassShaderProperty::LoadBinary(NiStream& stream) { QXShaderProperty::LoadBinary(stream); }
// Linking, registering and post-linking call NiShadeProperty directly, so whatever the classes
// between add to these steps is not run for grass.
void QXGrassShaderProperty::LinkObject(NiStream& stream) { NiShadeProperty::LinkObject(stream); }
bool QXGrassShaderProperty::RegisterStreamables(NiStream& stream) { return NiShadeProperty::RegisterStreamables(stream); }
void QXGrassShaderProperty::SaveBinary(NiStream& stream) { QXShaderProperty::SaveBinary(stream); }
void QXGrassShaderProperty::PostLinkObject(NiStream& stream) { NiShadeProperty::PostLinkObject(stream); }

void QXGrassShaderProperty::GetViewerStrings(NiViewerStringsArray* strings) {
  QXShaderProperty::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(NiFormatViewerString("--- %s ---", "QXGrassShaderProperty"));
  strings->push_back(NiFormatViewerString("%s = %s", "texture", "BaseSampler"));
}

// --- Passes -------------------------------------------------------------------------------

uint32_t QXGrassShaderProperty::GetTechniqueFromFlags() const {
  // With 44 and 45 set and 42 clear the result is 0x4A800041; with 42 and 45 set it is 0x4A800031,
  // as 45 is not looked at.
  const bool slope = GetFlag(44), billboard = GetFlag(45);
  // Vertex lighting has no billboard variant.
  if (GetFlag(42)) return slope ? kVertexLitSlope : kVertexLit;
  if (slope) return billboard ? kFragmentLitSlopeBillboard : kFragmentLitSlope;
  return billboard ? kFragmentLitBillboard : kFragmentLit;
}

QXRenderPass** QXGrassShaderProperty::GetRenderPasses(NiGeometry* geometry, int32_t renderMode,
                                                      QXShaderAccumulator*) {
  QXFadeNode* solo = QXShaderManager::GetSoloFadeNode();
  if (solo != nullptr && solo != GetFadeNode()) return nullptr;
  if (renderMode >= 12 && renderMode <= 17) return nullptr;
  MemoryContextTracker tracker(kMemoryContextPasses, false, __FILE__, __LINE__);
  QXRenderPass** list = GetRenderPassList();
  // State 1 marks the list as built. The technique is fixed in the pass at that moment, so a later
  // flag change shows only after the state has been reset.
  if (GetLastRenderPassState() != 1) {
    FreeRenderPasses(list);
    AddRenderPass(list, QXShaderManager::GetShader(QXShaderManager::kGrassShader), this, geometry,
                  GetTechniqueFromFlags(), 0);
    SetLastRenderPassState(1);
  }
  return list;
}

QXRenderPass* QXGrassShaderProperty::GetExtraPass(NiGeometry* geometry) {
  if (m_bExtraPassMade) return m_pExtraPass;
  // Set before the allocation, so a null result is kept too and not tried again. The geometry of
  // the first call stays in the pass; later arguments are ignored.
  m_bExtraPassMade = true;
  m_pExtraPass = QXRenderPass::Allocate(QXShaderManager::GetShader(QXShaderManager::kGrassShader), this, geometry,
                                        QXGrassShader::kDepthTechnique, 0, nullptr);
  return m_pExtraPass;
}
