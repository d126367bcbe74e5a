/*
 * Clones the cloud model's sky-shader geometries into numbered layers and, on each update, colours
 * and drifts them and gives them textures. Init fills the layer array, and Update does nothing
 * until there is a weather and every counted layer has geometry. Textures pass through a pending
 * slot per layer: SetLayerTextures fills it and Update empties it onto the layer. Layer indexes
 * also select the weather's data and the offsets kept in QXSkyShader, so the order in which Init
 * finds the layers matters.
 */
#include "QRNShared/Sky/Clouds.h"

#include <bit>

#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/Sky/SkyFrame.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXSkyShader.h"
#include "QXShader/Shaders/QXSkyShaderProperty.h"

namespace {

// The distant cloud instances: their mesh and atlas width, and the fade and
// level distances of the preferences.
SettingT<INISettingCollection> sCloudInstanceMesh("Meshes\\CloudInstance.NIF", "sCloudInstanceMesh:Clouds");
SettingT<INISettingCollection> fCloudAtlasWidth(1.0f, "fCloudAtlasWidth:Clouds");
SettingT<INIPrefSettingCollection> fCloudNearFadeDistance(9000.0f, "fCloudNearFadeDistance:Clouds");
SettingT<INIPrefSettingCollection> fCloudLevel0Distance(16384.0f, "fCloudLevel0Distance:Clouds");
SettingT<INIPrefSettingCollection> fCloudLevel1Distance(32768.0f, "fCloudLevel1Distance:Clouds");
SettingT<INIPrefSettingCollection> fCloudLevel2Distance(262144.0f, "fCloudLevel2Distance:Clouds");

constexpr uint8_t kSpeedWithoutLayers = 51;

// The cloud layers' top speed, which each weather's layer speeds scale.
constexpr GameSettingTableEntry kCloudGameSettings[] = {
    FloatGameSetting("fWeatherCloudSpeedMax", 0.1f),
};
static_assert(IsGameSettingTableSound(kCloudGameSettings));

// Bit n of the mask stands for layer n, so a mask of 5 disables layers 0 and 2. The layer must
// stay below 32 for the shift, which kMaxLayers ensures.
bool IsDisabled(const QRNWeather* weather, uint32_t layer) {
  return (weather->GetDisabledCloudLayers() & (1u << layer)) != 0;
}

}  // namespace

std::span<const GameSettingTableEntry> CloudGameSettings() { return kCloudGameSettings; }

// The table keeps the default as raw bits, so it is cast back to a float before it is passed on as
// the fallback.
float Clouds::GetSpeedMax() {
  return GameSettingFloat(kCloudGameSettings[0].name, std::bit_cast<float>(kCloudGameSettings[0].bits));
}

// Maps 0 to -maxSpeed and 127 to +maxSpeed; with a top speed of 0.1, byte 0 gives -0.1 and byte
// 127 gives 0.1. No whole byte gives exactly 0, as the midpoint is 63.5.
float Clouds::LayerSpeed(uint8_t speedByte, float maxSpeed) {
  return -maxSpeed + 2.0f * maxSpeed * static_cast<float>(speedByte) / 127.0f;
}

void Clouds::Init(NiNode* skyRoot) {
  SkyObject::Init(skyRoot);
  // The layers' properties are numbered 0, 1, 2 ... as this load reads them.
  const bool preloading = NiSourceTexture::GetUsePreloading();
  // Preloading is a global switch, so its old value is saved above and put back right after the
  // load.
  NiSourceTexture::SetUsePreloading(false);
  QXSkyShaderProperty::ResetCloudLayerCounter();
  QXEntryHandle entry;
  QXModelDB::DemandEntry("Meshes\\Sky\\Clouds.nif", entry, ModelOptions());
  NiSourceTexture::SetUsePreloading(preloading);
  m_root->SetName("Cloud Root");
  m_layerCount = 0;
  NiNode* loaded = QXModelDB::GetRoot(entry.Get());
  const uint32_t children = loaded != nullptr ? loaded->GetChildCount() : 0;
  for (uint32_t i = 0; i < children && m_layerCount < kMaxLayers; ++i) {
    NiAVObject* child = loaded->GetAt(i);
    // A child without a sky property takes no index: geometry, plain node, geometry become layers
    // 0 and 1.
    if (child == nullptr || child->IsGeometry() == nullptr || GetSkyProperty(child) == nullptr) continue;
    NiPointer<NiAVObject> layer = CloneObject(child);
    m_layers[m_layerCount] = layer->IsGeometry();
    m_root->AttachChild(layer);
    ++m_layerCount;
  }
}

void Clouds::Update(SkyFrame& frame) {
  QRNWeather* weather = frame.m_weather;
  if (weather == nullptr) return;
  for (uint32_t i = 0; i < m_layerCount; ++i) {
    // One missing geometry ends the whole update, which is how clouds made from a bare layer count
    // draw and move nothing.
    if (m_layers[i] == nullptr) return;
  }
  const bool skyShown = frame.m_mode == 2 || frame.m_mode == 3;
  if (skyShown) {
    const float maxSpeed = GetSpeedMax();
    const int32_t weatherLayers = weather->GetCloudLayerCount();
    for (uint32_t i = 0; i < m_layerCount; ++i) {
      m_colors[i] = frame.m_cloudColors[i];
      m_alphas[i] = frame.m_cloudAlphas[i];
      SetColorAndAlpha(m_layers[i], m_colors[i], m_alphas[i]);
      uint8_t speedX = kSpeedWithoutLayers, speedY = kSpeedWithoutLayers;
      if (weatherLayers > 0) {
        // Layers beyond the weather's own take the speeds of its layer 0: with 4 weather layers,
        // layer 5 reads index 0.
        const uint32_t source = static_cast<int32_t>(i) < weatherLayers ? i : 0;
        speedX = weather->GetCloudSpeedX(source);
        speedY = weather->GetCloudSpeedY(source);
      }
      const float step = frame.m_seconds * 0.1f;
      const float* offset = QXSkyShader::GetCloudOffset(i);
      // The offset is read back from the shader and written again, so the drift adds up there from
      // update to update. At a speed of 0.1, one second adds 0.1 x 0.1 = 0.01.
      QXSkyShader::SetCloudOffset(i, offset[0] + LayerSpeed(speedX, maxSpeed) * step,
                                  offset[1] + LayerSpeed(speedY, maxSpeed) * step);
    }
  }
  // The request is used up even when the mode shows no sky; Sky::SetMode makes a new one on the
  // way back to a visible mode.
  if ((frame.m_flags & (SkyFrame::kWeatherChanged | SkyFrame::kWeatherSetDirectly)) != 0 || m_textureRefresh) {
    m_textureRefresh = false;
    if (skyShown) SetLayerTextures(weather);
  }
  for (uint32_t i = 0; i < m_layerCount; ++i) {
    if (m_loaded[i] == nullptr) continue;
    QXSkyShaderProperty* property = GetSkyProperty(m_layers[i]);
    SetFlag(m_layers[i], kHidden, IsDisabled(weather, i));
    if (property == nullptr) continue;
    property->SetBaseTexture(m_loaded[i]);
    // Emptying the slot makes the handover happen once; later updates skip the layer until
    // SetLayerTextures fills it again.
    m_loaded[i] = nullptr;
    property->SetBlendTexture(nullptr);
    property->SetBlendValue(0.0f);
    property->SetLastRenderPassState(QXShaderProperty::kNoRenderPassState);
  }
}

void Clouds::SetLayerTextures(QRNWeather* weather) {
  if (weather == nullptr) return;
  for (uint32_t i = 0; i < m_layerCount; ++i) {
    QXSkyShaderProperty* property = GetSkyProperty(m_layers[i]);
    if (property == nullptr) continue;
    const bool disabled = IsDisabled(weather, i);
    if (disabled) {
      // A disabled layer loads nothing, so the weather's path for it is not read.
      property->SetBaseTexture(QXShaderManager::GetDefaultTexture("QXShader_DefTexEffectMap"));
      SetFlag(m_layers[i], kHidden, true);
      continue;
    }
    const char* path = weather->GetCloudTexturePath(i);
    m_loaded[i] = LoadTexture(path);
    property->SetBaseTexture(m_loaded[i]);
    property->SetBaseTexturePath(path);
    property->SetBlendValue(0.0f);
    // A layer whose texture is missing loses its mark and stays hidden.
    SetFlag(m_layers[i], kLoaded, m_loaded[i] != nullptr);
    SetFlag(m_layers[i], kHidden, m_loaded[i] == nullptr);
  }
}

void Clouds::ReleaseGeometryTextures() {
  for (uint32_t i = 0; i < m_layerCount; ++i) {
    if (QXSkyShaderProperty* property = GetSkyProperty(m_layers[i])) property->SetBlendTexture(nullptr);
  }
}

// Without this, the next Update would still put a dropped weather's pending textures on the
// layers.
void Clouds::ReleaseLayerTextures() {
  for (NiTexturePtr& texture : m_loaded) texture = nullptr;
}
