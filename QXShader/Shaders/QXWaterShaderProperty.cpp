/*
 * Turns the flags, shared records and frame state of a water surface into the render passes drawn
 * for it. GetRenderPasses first deals with the cases that draw nothing, the utility and debug
 * views and LOD water, and then builds the full list, whose main key comes from ComputeMainKey.
 * That list is kept until the light data, render mode or view flags change, or until SetWaterFlag
 * or ClearRenderPasses discards the remembered state or the passes. LOD and local map passes share
 * a second list, and a separately held stencil pass is the template for the listed one.
 */
#include "QXShader/Shaders/QXWaterShaderProperty.h"

#include <algorithm>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderMaterial.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXUtilityShader.h"
#include "QXShader/Shaders/QXWaterShader.h"

const NiRTTI QXWaterShaderProperty::ms_RTTI("QXWaterShaderProperty", &QXShaderProperty::ms_RTTI);

namespace {

constexpr const char* kSourceName = "QXShader\\Shaders\\QXWaterShaderProperty";
constexpr int kMemoryContextShaders = 30;
constexpr int kMemoryContextStream = 58;
// The render window copies "bDrawShadows:Display" into this view flag.
constexpr uint32_t kViewShadows = 0x10;

// False for a null geometry, for one without model data and for model data without colours, so
// callers need no checks of their own.
bool HasVertexColors(NiGeometry* geometry) {
  NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  return data != nullptr && data->GetColors() != nullptr;
}

// Looked up by name on each call, so a changed preference counts the next time passes are built. A
// missing collection or setting reads as shadows off.
bool DrawShadowsSetting() {
  INIPrefSettingCollection* settings = INIPrefSettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find("bDrawShadows:Display") : nullptr;
  return setting != nullptr && setting->GetBool();
}


}  // namespace

// The base gets a pointer to a member of this object, not an allocation of its own; the destructor
// takes the pointer back.
QXWaterShaderProperty::QXWaterShaderProperty() { SetLightData(&m_kLightData); }

QXWaterShaderProperty::~QXWaterShaderProperty() {
  FreeStencilPass();
  FreeRenderPasses(&m_pLODPassList);
  // m_kLightData is destroyed before the base destructor runs, so the base must drop its pointer
  // here or it would be left with a dangling one.
  SetLightData(nullptr);
}

NiObject* QXWaterShaderProperty::Create() {
  MemoryContextTracker tracker(kMemoryContextStream, false, __FILE__, __LINE__);
  auto* property = new QXWaterShaderProperty;
  QX_ASSERT(property != nullptr, "");
  return property;
}

// May be called with no pass held. Clearing the pointer keeps a second call from freeing the same
// pass again.
void QXWaterShaderProperty::FreeStencilPass() {
  if (m_pStencilPass != nullptr) QXRenderPass::Free(m_pStencilPass);
  m_pStencilPass = nullptr;
}

// The first argument is a bit index, not a mask: 6 switches 0x40, which is kFlagReflections.
void QXWaterShaderProperty::SetWaterFlag(uint32_t bit, bool on) {
  // Shifting a 32-bit value by 32 or more is undefined in C++, so larger indices are ignored.
  if (bit >= 32) return;
  const uint32_t flags = on ? (m_uiWaterFlags | (1u << bit)) : (m_uiWaterFlags & ~(1u << bit));
  if (flags == m_uiWaterFlags) return;
  m_uiWaterFlags = flags;
  // The forgotten state no longer matches the one GetRenderPasses computes, so the list is rebuilt
  // at its next call. The old passes stay in place until then.
  SetLastRenderPassState(kNoRenderPassState);
}

// --- Clone and stream ------------------------------------------------------------------

NiObject* QXWaterShaderProperty::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  auto* clone = new QXWaterShaderProperty;
  CopyCloneFields(clone, process);
  clone->m_uiWaterFlags = m_uiWaterFlags;
  clone->m_uiStencilMask = m_uiStencilMask;
  // The four records are shared through counted pointers, so a later change inside a record shows
  // in both properties. The stencil and LOD passes are not copied, because a pass names the
  // property and geometry it was made for.
  clone->m_spReflectionData = m_spReflectionData;
  clone->m_spDisplacementData = m_spDisplacementData;
  clone->m_spNormalsData = m_spNormalsData;
  clone->m_spMaterialData = m_spMaterialData;
  return clone;
}

void QXWaterShaderProperty::LoadBinary(NiStream& stream) {
  // The block's texture-coordinate values go into a material the cache shares.
  QXShaderMaterial material;
  LoadBlockStart(stream, material);
  SetMaterial(&material);
  // The word is read right after the base block, in the order in which SaveBinary writes it. A
  // change to one side must be made on the other as well, or the rest of the stream is read out of
  // step.
  stream.Read(m_uiWaterFlags);
}

void QXWaterShaderProperty::SaveBinary(NiStream& stream) {
  QXShaderProperty::SaveBinary(stream);
  stream.Write(m_uiWaterFlags);
}

void QXWaterShaderProperty::GetViewerStrings(NiViewerStringsArray* strings) {
  QXShaderProperty::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(NiFormatViewerString("--- %s ---", "QXWaterShaderProperty"));
  // The numbers are the sampler indices handed to GetSamplerName; index 4 is not listed.
  static constexpr std::pair<const char*, uint32_t> kLines[] = {
      {"reflections", 0}, {"refractions", 1}, {"displacement normal", 2}, {"depth", 3},
      {"normals01", 5},   {"normals02", 6},   {"normals03", 7}};
  for (const auto& [name, sampler] : kLines)
    strings->push_back(NiFormatViewerString("%s = %s", name, QXWaterShader::GetSamplerName(sampler)));
}

// --- Passes ----------------------------------------------------------------------------

uint32_t QXWaterShaderProperty::ComputeMainKey() const {
  // The mode sits in bit 9 and above, the feature bits below it. LOD is tested first, so a surface
  // with both the LOD and the underwater flag gets an LOD key.
  const uint32_t f = m_uiWaterFlags;
  if (f & kFlagLOD) {
    uint32_t key = QXWaterShader::kModeLOD << 9;
    if (f & kFlagReflections) key |= QXWaterShader::kReflections;
    // LOD water takes the cube map only together with reflections; the full key further down takes
    // it whenever SamplesCubeMap holds.
    if ((f & kFlagReflections) && SamplesCubeMap()) key |= QXWaterShader::kCubeMap;
    return key;
  }
  // Under water only the refraction is drawn.
  if (f & kFlagUnderwater) return (QXWaterShader::kModeUnderwater << 9) | QXWaterShader::kRefractions;
  uint32_t key = QXWaterShader::kNormalTexcoord;
  if (f & (kFlagObjectUVs | kFlagVertexAlphaDepth)) key |= QXWaterShader::kVertexColors;
  if (f & kFlagReflections) key |= QXWaterShader::kReflections;
  if (f & kFlagRefractions) key |= QXWaterShader::kRefractions;
  if (f & kFlagDepth) key |= QXWaterShader::kDepth;
  if (QXWaterShader::IsInterior()) key |= QXWaterShader::kInterior;
  if (f & kFlagDisplacement) key |= QXWaterShader::kDisplacement;
  if (f & kFlagVertexAlphaDepth) key |= QXWaterShader::kVertexAlphaDepth;
  if (SamplesCubeMap()) key |= QXWaterShader::kCubeMap;
  return key;
}

QXRenderPass** QXWaterShaderProperty::GetUtilityWaterPass(NiGeometry* geometry) {
  QXRenderPass** list = GetSecondPassList();
  // LOD water gets the second list just as it stands, which may be empty.
  if (m_uiWaterFlags & kFlagLOD) return list;
  QXShader* utility = QXShaderManager::GetShader(QXShaderManager::kUtilityShader);
  const bool colours = (m_uiWaterFlags & (kFlagObjectUVs | kFlagVertexAlphaDepth)) != 0 || HasVertexColors(geometry);
  const uint32_t descriptor = colours ? 11u : 10u;
  const uint32_t technique = (descriptor | QXUtilityShader::kDebugColor) + QXUtilityShader::kFirstTechnique;
  // An empty pass is added first so that SetRenderPass has an entry to fill. Later calls reuse
  // that entry while its shader is still the utility shader.
  if (*list == nullptr) AddRenderPass(list, nullptr, this, geometry, 0, 0);
  if ((*list)->m_pShader != utility || utility == nullptr)
    SetRenderPass(list, *list, utility, this, geometry, technique);
  (*list)->m_ucFade = 128;
  return list;
}

QXRenderPass** QXWaterShaderProperty::GetLODPass(NiGeometry* geometry, uint32_t key) {
  const uint32_t technique = QXWaterShader::kFirstTechnique + key;
  QXShader* water = QXShaderManager::GetShader(QXShaderManager::kWaterShader);
  if (water == nullptr) return nullptr;
  // The list holds one pass at most, reused while the technique stays the same. A new key, such as
  // 0x1203 after 0x1202 once the geometry has colours, frees the old pass first. GetLocalMapPasses
  // uses this list too, so a surface whose two keys differ is rebuilt at each switch between them.
  if (m_pLODPassList != nullptr && m_pLODPassList->m_uiTechniqueID != technique) FreeRenderPasses(&m_pLODPassList);
  if (m_pLODPassList == nullptr) AddRenderPass(&m_pLODPassList, water, this, geometry, technique, 0);
  return &m_pLODPassList;
}

QXRenderPass** QXWaterShaderProperty::GetRenderPasses(NiGeometry* geometry, int32_t renderMode,
                                                      QXShaderAccumulator* accumulator) {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  // Another model shown alone, water hidden, shadow maps: nothing.
  QXFadeNode* solo = QXShaderManager::GetSoloFadeNode();
  if (geometry == nullptr || (solo != nullptr && solo != GetFadeNode()) || !QXWaterShader::IsWaterDisplayOn() ||
      (renderMode >= 12 && renderMode <= 17))
    return nullptr;
  // 2, 3. Utility water and debug views; LOD water.
  const int32_t viewMode = QXShaderManager::GetDebugViewMode();
  if (QXWaterShader::IsUtilityWater() || (viewMode >= 1 && viewMode <= 10)) return GetUtilityWaterPass(geometry);
  const bool colours = HasVertexColors(geometry);
  if (QXWaterShader::IsLODWater()) {
    // 0x1203 with vertex colours, 0x1202 without. The feature bits below are added, not ORed, so
    // none of them may already be part of this start value.
    uint32_t key = 0x1203u - (colours ? 0u : 1u);
    if (m_uiWaterFlags & kFlagReflections) key += QXWaterShader::kReflections;
    if (SamplesCubeMap()) key += QXWaterShader::kCubeMap;
    return GetLODPass(geometry, key);
  }
  // The underwater flag follows the camera.
  const bool underwater = QXWaterShader::IsCameraUnderwater();
  if (((m_uiWaterFlags & kFlagUnderwater) != 0) != underwater) {
    // Clearing empties the list, which by itself makes the reuse test below fail, so the flag can
    // be written directly without going through SetWaterFlag.
    ClearRenderPasses();
    m_uiWaterFlags = underwater ? (m_uiWaterFlags | kFlagUnderwater) : (m_uiWaterFlags & ~kFlagUnderwater);
  }
  QXShader* water = QXShaderManager::GetShader(QXShaderManager::kWaterShader);
  if (water == nullptr) return nullptr;
  // The list stands while nothing it was built from changed.
  QXRenderPass** list = GetRenderPassList();
  const uint32_t lightWord = m_kLightData.GetShadowAccumFlags();
  // Light word, render mode and view flags are packed into one number: mode 5 with view flags 0x10
  // and a light word of 0 gives 0x100500. A light word other than 0 rules out reuse, so such water
  // is rebuilt at each call.
  const int32_t state =
      static_cast<int32_t>(lightWord | (static_cast<uint32_t>(renderMode) << 8) | (QXShaderManager::GetViewFlags() << 16));
  if (*list != nullptr && !m_kLightData.IsChanged() && lightWord == 0 && state == GetLastRenderPassState()) return list;
  ClearRenderPasses();
  SetLastRenderPassState(state);
  // The main pass.
  QXRenderPass* main = AddRenderPass(list, water, this, geometry, QXWaterShader::kFirstTechnique + ComputeMainKey(), 0);
  // Displacement water files into its own group; other full water gets a stencil pass.
  if (m_uiWaterFlags & kFlagDisplacement) {
    main->m_ucPassType = 12;
  } else if ((m_uiWaterFlags & kFlagLOD) == 0) {
    // The template stays outside the list and supplies geometry and technique for the listed pass.
    // ClearRenderPasses frees it, so the choice between the two stencil techniques is made anew
    // with each rebuild.
    if (m_pStencilPass == nullptr)
      m_pStencilPass = QXRenderPass::Allocate(
          water, this, geometry, colours ? QXWaterShader::kStencilVcTechnique : QXWaterShader::kStencilTechnique, 0,
          nullptr);
    AddRenderPass(list, water, this, m_pStencilPass->m_pGeometry, m_pStencilPass->m_uiTechniqueID, 0);
  }
  // The specular pass of the point lights.
  if (m_kLightData.GetLightCount() == 0 || underwater || QXShaderManager::GetBrightLight()) return list;
  ShadowSceneNode* node = accumulator != nullptr ? accumulator->m_pShadowSceneNode : nullptr;
  // Scene node 0 stands in when there is no accumulator or the accumulator has no node.
  if (node == nullptr) node = QXShaderManager::GetShadowSceneNode(0);
  const bool shadows = DrawShadowsSetting() && (QXShaderManager::GetViewFlags() & kViewShadows) != 0;
  QXLight* lights[kMaxSpecularLights] = {};
  int32_t shadowed = 0;
  bool sunShadow = false;
  const uint32_t count =
      m_kLightData.GetPassLights(lights, kMaxSpecularLights, shadowed, node, this, shadows, sunShadow, false, 0);
  QX_ASSERT_FILE(kSourceName, count >= 2, "We should have at least 2 lights if we are going to add a specular pass.");
  // Light 0 (the sun) is never drawn by the pass: without a point light it would draw nothing but the water again.
  if (count >= 2) {
    // The count includes light 0, so the key carries one less: 3 lights give 2 << 9, or 0x400.
    // With a limit of 7 lights the number stays at 6 or below.
    uint32_t key = (std::min<uint32_t>(count - 1, 7) << 9) | QXWaterShader::kNormalTexcoord;
    if (m_uiWaterFlags & (kFlagObjectUVs | kFlagVertexAlphaDepth)) key |= QXWaterShader::kVertexColors;
    if (m_uiWaterFlags & kFlagDisplacement) key |= QXWaterShader::kDisplacement;
    QXRenderPass* specular = AddRenderPass(list, water, this, geometry, QXWaterShader::kFirstTechnique + key, 0);
    // The pass receives the whole array with light 0 still in front, so the point lights start at
    // index 1.
    specular->SetLights(static_cast<uint8_t>(count), lights);
  }
  // From here on a call with the same state can return early at the reuse test.
  m_kLightData.SetChanged(false);
  return list;
}

QXRenderPass** QXWaterShaderProperty::GetLocalMapPasses(NiGeometry* geometry, int32_t, QXShaderAccumulator*) {
  QXFadeNode* solo = QXShaderManager::GetSoloFadeNode();
  if (geometry == nullptr || (solo != nullptr && solo != GetFadeNode()) || !QXWaterShader::IsWaterDisplayOn())
    return nullptr;
  // Only the vertex colours enter this key. Reflections and the cube map are left out, unlike for
  // the LOD water in GetRenderPasses.
  return GetLODPass(geometry, HasVertexColors(geometry) ? 0x1203u : 0x1202u);
}

int32_t QXWaterShaderProperty::ForEachTexture(ForEachVisitor& visitor) {
  if (m_spNormalsData != nullptr) {
    for (NiTexture* texture : m_spNormalsData->m_aspNormalMaps) {
      const int32_t result = visitor.Visit(texture);
      if (result <= 0) return result;
    }
  }
  NiTexture* targets[2] = {m_spDisplacementData != nullptr ? m_spDisplacementData->m_spRenderTarget : nullptr,
                           m_spReflectionData != nullptr ? m_spReflectionData->m_spRenderTarget : nullptr};
  for (NiTexture* texture : targets) {
    if (texture == nullptr) continue;
    const int32_t result = visitor.Visit(texture);
    if (result <= 0) return result;
  }
  return 1;
}

// The base does not know these two members. If they were not freed here, GetLODPass could hand out
// a pass from before the clearing.
void QXWaterShaderProperty::ClearRenderPasses() {
  FreeRenderPasses(&m_pLODPassList);
  FreeStencilPass();
  QXShaderProperty::ClearRenderPasses();
}

void QXWaterShaderProperty::CollectAllTechniques(std::set<uint32_t>& keys) {
  // These are the combinations of the nine bits below the mode, all with mode 0.
  for (uint32_t key = 0; key < 512; ++key) keys.insert(key);
  for (uint32_t j = 0; j < 4; ++j) {
    for (uint32_t i = 1; i <= 11; ++i) {
      // Modes 8 and 9 are spelled out because they take extra bits: 8 << 9 is 0x1000 and 9 << 9 is
      // 0x1200. The other modes get just the two low bits from j.
      if (i == 8) {
        keys.insert(j | 0x1000u);
        keys.insert(j | 0x1008u);
      } else if (i == 9) {
        keys.insert(j | 0x1200u);
        keys.insert(j | 0x1204u);
        keys.insert(j | 0x1304u);
      } else {
        keys.insert(j | (i << 9));
      }
    }
    // The keys without 0x40 are in the set already, since k = 0 lies below 512 and 1 to 6 repeat
    // the loop above. The set drops such duplicates; the new keys are those with 0x40 and k from 1
    // to 6.
    for (uint32_t k = 0; k <= 6; ++k) {
      keys.insert(j | (k << 9));
      keys.insert(j | 0x40u | (k << 9));
    }
  }
}
