/*
 * Describes one piece of the sky and turns its object type, textures and blend value into a single
 * cached render pass for the sky shader. Setters whose value can change the technique reset the
 * last render pass state, and the next GetRenderPasses call sees that and builds the pass again
 * through ComputeTechnique. ComputeTechnique also refreshes m_bBaseIsDefault for cloud layers,
 * which the shader reads when it picks a texture. Loading runs in two steps: LoadBinary reads path
 * and type, then LinkObject fetches the texture.
 */
#include "QXShader/Shaders/QXSkyShaderProperty.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderMaterial.h"
#include "QXShader/Shaders/QXSkyShader.h"
#include "QXShader/Shaders/QXWaterShader.h"

const NiRTTI QXSkyShaderProperty::ms_RTTI("QXSkyShaderProperty", &QXShaderProperty::ms_RTTI);

namespace {

constexpr int kMemoryContextShaders = 30;
constexpr int kMemoryContextStream = 58;
constexpr int kMemoryContextLink = 89;

// Models load on several threads.
std::atomic<uint16_t> s_usNextCloudLayer{0};

const char* TextureName(NiTexture* texture, char* buffer, size_t size) {
  // The result points either into the texture's file name or at the caller's buffer, so it is good
  // only while both last.
  auto* source = NiDynamicCast<NiSourceTexture>(texture);
  if (source != nullptr && source->GetFilename().Exists()) return source->GetFilename().c_str();
  std::snprintf(buffer, size, "%p", static_cast<void*>(texture));
  return buffer;
}

bool HasFileName(NiTexture* texture) {
  auto* source = NiDynamicCast<NiSourceTexture>(texture);
  return source != nullptr && source->GetFilename().Exists();
}

}  // namespace

QXSkyShaderProperty::QXSkyShaderProperty() = default;

QXSkyShaderProperty::~QXSkyShaderProperty() = default;

NiObject* QXSkyShaderProperty::Create() {
  MemoryContextTracker tracker(kMemoryContextStream, false, __FILE__, __LINE__);
  auto* property = new QXSkyShaderProperty;
  QX_ASSERT(property != nullptr, "");
  return property;
}

// The atomic add gives callers on different threads different numbers. Numbers from 32 up have no
// entry in the sky shader's offset table, and after 65535 the count returns to 0.
uint16_t QXSkyShaderProperty::GetNextCloudLayer() { return s_usNextCloudLayer.fetch_add(1); }
void QXSkyShaderProperty::ResetCloudLayerCounter() { s_usNextCloudLayer.store(0); }

// No rebuild is needed: the colour has no part in choosing the technique, and the shader reads it
// at each geometry set-up.
void QXSkyShaderProperty::SetBlendColor(const float rgba[4]) { std::memcpy(m_afBlendColor, rgba, sizeof(m_afBlendColor)); }

void QXSkyShaderProperty::SetBaseTexture(NiTexture* texture) {
  if (texture == m_spBaseTexture) return;
  m_spBaseTexture = texture;
  SetLastRenderPassState(kNoRenderPassState);
}

void QXSkyShaderProperty::SetBlendTexture(NiTexture* texture) {
  if (texture == m_spBlendTexture) return;
  m_spBlendTexture = texture;
  SetLastRenderPassState(kNoRenderPassState);
}

void QXSkyShaderProperty::SetBlendValue(float value) {
  // ComputeTechnique only asks whether the value is above 0, so 0.2 to 0.7 keeps the pass and 0 to
  // 0.2 drops it. The test needs the old value and so comes before the store.
  if ((value > 0.0f) != (m_fBlendValue > 0.0f)) SetLastRenderPassState(kNoRenderPassState);
  m_fBlendValue = value;
}

void QXSkyShaderProperty::SetObjectType(uint32_t type) {
  if (type != m_uiObjectType) SetLastRenderPassState(kNoRenderPassState);
  m_uiObjectType = type;
}

// --- Clone and stream ------------------------------------------------------------------

NiObject* QXSkyShaderProperty::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  auto* clone = new QXSkyShaderProperty;
  CopyCloneFields(clone, process);
  // The clone shares the textures through counted pointers.
  clone->m_spBaseTexture = m_spBaseTexture;
  clone->m_spBlendTexture = m_spBlendTexture;
  clone->m_spThirdTexture = m_spThirdTexture;
  clone->m_fBlendValue = m_fBlendValue;
  clone->m_uiObjectType = m_uiObjectType;
  clone->m_usCloudLayer = m_usCloudLayer;  // a cloned cloud layer keeps its texture offset
  return clone;
}

void QXSkyShaderProperty::LoadBinary(NiStream& stream) {
  QXShaderMaterial material;
  LoadBlockStart(stream, material);
  SetMaterial(&material);
  // Path first, then type: SaveBinary writes them in this order, and the two must change together.
  stream.LoadFixedString(m_kBaseTexturePath);
  stream.Read(m_uiObjectType);
  // Depends on the type just read. Layers are numbered in load order, and the number selects the
  // layer's texture offset.
  if (m_uiObjectType == kClouds) m_usCloudLayer = GetNextCloudLayer();
}

void QXSkyShaderProperty::LinkObject(NiStream& stream) {
  MemoryContextTracker tracker(kMemoryContextLink, false, __FILE__, __LINE__);
  NiShadeProperty::LinkObject(stream);
  // A cloud layer gets no texture from its path here; its textures come through the setters.
  if (m_kBaseTexturePath.Exists() && m_kBaseTexturePath.GetLength() > 0 && m_uiObjectType != kClouds)
    QXShaderManager::GetTexture(m_kBaseTexturePath.c_str(), true, m_spBaseTexture, false, 0);
}

bool QXSkyShaderProperty::RegisterStreamables(NiStream& stream) {
  if (!QXShaderProperty::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kBaseTexturePath);
  return true;
}

void QXSkyShaderProperty::SaveBinary(NiStream& stream) {
  QXShaderProperty::SaveBinary(stream);
  stream.SaveFixedString(m_kBaseTexturePath);
  stream.Write(m_uiObjectType);
}

void QXSkyShaderProperty::GetViewerStrings(NiViewerStringsArray* strings) {
  QXShaderProperty::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(NiFormatViewerString("--- %s ---", "QXSkyShaderProperty"));
  strings->push_back(NiGetViewerString("SkyObjectType", m_uiObjectType));
  char pointer[32];
  if (HasFileName(m_spBlendTexture)) {
    strings->push_back(NiGetViewerString("Blend Texture", TextureName(m_spBlendTexture, pointer, sizeof(pointer))));
  } else {
    strings->push_back(NiGetViewerString("base texture", TextureName(m_spBlendTexture, pointer, sizeof(pointer))));
  }
  strings->push_back(NiGetViewerString("Blend Value", m_fBlendValue));
  strings->push_back(NiGetViewerString("base texture", TextureName(m_spBaseTexture, pointer, sizeof(pointer))));
  // Colour parts are scaled to 255 and cut, not rounded: 0.5 shows as 127.
  if (m_uiObjectType == kClouds)
    strings->push_back(NiFormatViewerString("Blend Color = %d %d %d %d", static_cast<int>(m_afBlendColor[0] * 255.0f),
                                            static_cast<int>(m_afBlendColor[1] * 255.0f),
                                            static_cast<int>(m_afBlendColor[2] * 255.0f),
                                            static_cast<int>(m_afBlendColor[3] * 255.0f)));
}

// --- Passes ----------------------------------------------------------------------------

uint32_t QXSkyShaderProperty::ComputeTechnique(bool underwater) {
  // Types other than kClouds return here and ignore the underwater flag; kMoon and kTextured share
  // the default case.
  switch (m_uiObjectType) {
    case kSunGlare: return QXSkyShader::kSunGlare;
    case kSkyDome: case kSkyBlack: return QXSkyShader::kSky;
    case kStars: return QXSkyShader::kStars;
    case kMoonStarsMask: return QXSkyShader::kMoonStarsMask;
    case kClouds: break;
    default: return QXSkyShader::kSkyTexture;
  }
  NiTexture* defaultMap = QXShaderManager::GetDefaultTexture("QXShader_DefTexEffectMap");
  m_bBaseIsDefault = defaultMap != nullptr && m_spBaseTexture == defaultMap;
  uint32_t technique = QXSkyShader::kCloudsFade;
  // A value of 0 needs the base texture alone. At 0.4, two real textures give kCloudsLerp, while a
  // default map on either side leaves kCloudsFade, which fades the other one.
  if (m_fBlendValue <= 0.0f) {
    technique = QXSkyShader::kClouds;
  } else if (!m_bBaseIsDefault && !(defaultMap != nullptr && m_spBlendTexture == defaultMap)) {
    technique = QXSkyShader::kCloudsLerp;
  }
  // Relies on each cloud ID being followed by its underwater form, which is why the cloud IDs lie
  // two apart.
  return technique + (underwater ? 1u : 0u);
}

QXRenderPass** QXSkyShaderProperty::GetRenderPasses(NiGeometry* geometry, int32_t renderMode, QXShaderAccumulator*) {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  QXFadeNode* solo = QXShaderManager::GetSoloFadeNode();
  // While a solo fade node is set, geometry under any other node gets no passes.
  if (geometry == nullptr || (solo != nullptr && solo != GetFadeNode())) return nullptr;
  const bool underwater = QXWaterShader::IsCameraUnderwater();
  // The technique of a cloud layer differs above and below the surface, so crossing it makes the
  // old pass stale.
  if (underwater != m_bUnderwater) {
    ClearRenderPasses();
    m_bUnderwater = underwater;
  }
  QXRenderPass** list = GetRenderPassList();
  QXShader* sky = QXShaderManager::GetShader(QXShaderManager::kSkyShader);
  if (sky == nullptr) return nullptr;
  // Freeing the list before adding keeps it at one pass however often it is rebuilt.
  if (GetLastRenderPassState() == kNoRenderPassState) {
    FreeRenderPasses(list);
    QXRenderPass* pass = AddRenderPass(list, sky, this, geometry, ComputeTechnique(underwater), 0);
    if (m_uiObjectType == kClouds) pass->m_ucPassType = 16;
    SetLastRenderPassState(1);
  }
  // Tested after the rebuild, so a call in one of these modes still leaves the cached pass up to
  // date.
  if (renderMode >= 12 && renderMode <= 17) return nullptr;
  return list;
}

int32_t QXSkyShaderProperty::ForEachTexture(ForEachVisitor& visitor) {
  int32_t result = 1;
  NiTexture* const textures[3] = {m_spBaseTexture, m_spBlendTexture, m_spThirdTexture};
  for (NiTexture* texture : textures) {
    result = visitor.Visit(texture);
    if (result <= 0) return result;
  }
  return result;
}
