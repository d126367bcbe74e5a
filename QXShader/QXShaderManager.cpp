/*
 * Keeps the process-wide rendering state in one record reached through S(), and builds, rebuilds
 * and tears down what hangs on it: the shader table, default textures, render-target pool,
 * image-space manager and accumulators. Initialize has to run before those objects are asked for;
 * Reinitialize replaces the device-side ones after a reset, and Shutdown undoes either the
 * repeatable part or everything. Loaded models arrive through hooks that Initialize installs and
 * end in PrepareObject, which fits the geometry below with shader properties, render flags and
 * vertex declarations. Many of the remaining methods just read or set single values in the record.
 */
#include "QXShader/QXShaderManager.h"

#include "QXShader/QXShaderUtil.h"

#include "QXShader/MTRenderingSystem.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiDX9TextureData.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXEffectShaderStep.h"
#include "QXMain/QXGeometryListCullingProcess.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/QXTextureDB.h"
#include "QXMain/SettingT.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXShader/DebugTextureViewer.h"
#include "QXShader/ImageSpaceEffect.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXRendererWindow.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXLeafAnimNode.h"
#include "QXShader/QXOrderedNode.h"
#include "QXShader/QXPSysLODModifier.h"
#include "QXShader/QXPSysSimpleColorModifier.h"
#include "QXShader/QXTreeNode.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShader.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderPackageFile.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/QXTextureManager.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/QXZTXDecoder.h"
#include "QXShader/Shaders/QXDistantTreeShader.h"
#include "QXShader/Shaders/QXBloodSplatterShader.h"
#include "QXShader/Shaders/QXEffectShader.h"
#include "QXShader/Shaders/QXGrassShader.h"
#include "QXShader/Shaders/QXGrassShaderProperty.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXParticleShader.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "QXShader/QXEffectShaderPropertyColorController.h"
#include "QXShader/QXEffectShaderPropertyFloatController.h"
#include "QXShader/QXLightingShaderPropertyColorController.h"
#include "QXShader/QXLightingShaderPropertyFloatController.h"
#include "QXShader/QXLightingShaderPropertyUShortController.h"
#include "QXShader/QXNiAlphaPropertyTestRefController.h"
#include "QXShader/Shaders/QXUtilityShader.h"
#include "QXShader/Shaders/QXSkyShader.h"
#include "QXShader/Shaders/QXSkyShaderProperty.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QXShader/Shaders/QXWaterShader.h"

namespace {

using INI = SettingT<INISettingCollection>;
using Pref = SettingT<INIPrefSettingCollection>;
// Initialize copies these into State, apart from the bright-light colours, which
// GetBrightLightColor reads on each call; Reinitialize reads bFXAAEnabled again. A display setting
// changed at run time therefore waits for the next such call. The defaults match State's member
// initialisers, so code that runs earlier sees the same values.
Pref fShadowDistance(2500.0f, "fShadowDistance:Display");
Pref fInteriorShadowDistance(3000.0f, "fInteriorShadowDistance:Display");
Pref iBlurDeferredShadowMask(int32_t(5), "iBlurDeferredShadowMask:Display");
Pref fLeafAnimDampenDistStart(3600.0f, "fLeafAnimDampenDistStart:Display");
Pref fLeafAnimDampenDistEnd(4600.0f, "fLeafAnimDampenDistEnd:Display");
Pref iMaxAnisotropy(int32_t(8), "iMaxAnisotropy:Display");
INI iTrilinearThreshold(int32_t(3), "iTrilinearThreshold:Display");
INI fMipBias(0.0f, "fMipBias:Display");
Pref fBrightLightColorR(1.0f, "fBrightLightColorR:General");
Pref fBrightLightColorG(1.0f, "fBrightLightColorG:General");
Pref fBrightLightColorB(1.0f, "fBrightLightColorB:General");
Pref bFXAAEnabled(false, "bFXAAEnabled:Display");

// INTZ is a FourCC, not an enumerator of D3DFORMAT, hence the casts where it is used. It is a
// driver-supplied format whose depth-stencil surface can also be sampled as a texture, so
// Initialize has to probe for it.
constexpr uint32_t kINTZ = MAKEFOURCC('I', 'N', 'T', 'Z');

// The process-wide state record.
struct State {
  uint32_t m_renderPassMask = QXShaderManager::kPassAmbient | QXShaderManager::kPassDiffuse |
                              QXShaderManager::kPassTexture | QXShaderManager::kPassSpecular |
                              QXShaderManager::kPassShadows;
  int32_t m_shadowFilter = 3;
  bool m_initialized = false;
  // Set together with m_initialized at the end of the first-run block and cleared together with it
  // by Shutdown(true). Shutdown(false) leaves both true.
  bool m_firstRunDone = false;
  // The table owns one reference to each shader in it. Shutdown relies on that when it looks for
  // other holders.
  NiPointer<QXShader> m_shaders[QXShaderManager::kShaderTableSize];
  QXShaderManager::ErrorReporter m_errorReporter = nullptr;
  QXShaderManager::PrePrepareHook m_prePrepare = nullptr;
  // Both tables are indexed by render mode. A null finish entry is resolved in GetFinishFunction,
  // while a null accumulate entry is handed back as it is, so callers of GetAccumulateFunction
  // have to expect null.
  QXShaderManager::AccumulateFunction m_accumulate[QXShaderManager::kRenderModeCount] = {};
  QXShaderManager::FinishFunction m_finish[QXShaderManager::kRenderModeCount] = {};
  int32_t m_renderMode = 0;
  // m_ambient is what GetDirectionalAmbient hands out. m_ambientStored keeps the last values set,
  // so that blackening can be undone without the caller supplying them again.
  QXShaderManager::DirectionalAmbient m_ambient{};
  QXShaderManager::DirectionalAmbient m_ambientStored{};
  bool m_ambientBlack = false;
  float m_fieldOfView = 75.0f;
  float m_fovFactor = 1.0f;
  float m_highDetail[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  int32_t m_shaderModel = 0;
  int32_t m_vendor = 0;
  float m_depthBias = 0.0f;
  bool m_depthBiasOn = true;
  float m_shadowDistance = 2500.0f;
  // Derived from m_shadowDistance. Initialize and SetInteriorShadowDistance recompute it whenever
  // they change the distance, and new code that changes the distance has to do the same.
  float m_shadowDistanceSquared = 2500.0f * 2500.0f;
  float m_exteriorShadowDistance = 2500.0f;
  float m_interiorShadowDistance = 3000.0f;
  int32_t m_shadowMaskBlur = 5;
  float m_shadowMaskBlurFloat = 5.0f;
  float m_leafDampenStart = 3600.0f;
  float m_leafDampenEnd = 4600.0f;
  int32_t m_maxAnisotropy = 8;
  int32_t m_trilinearThreshold = 3;
  float m_mipBias = 0.0f;
  bool m_fxaa = false;
  uint32_t m_viewFlags = 0xF;
  float m_colorRange = 0.0f;
  int32_t m_frameStamp = 0;
  // A borrowed pointer: the record takes no reference, so whoever sets the camera has to replace
  // it before the camera goes away. Shutdown clears it along with the current pass.
  const NiCamera* m_camera = nullptr;
  uint32_t m_currentSceneIndex = 0;
  QXRenderPass* m_currentPass = nullptr;
  uint32_t m_currentTechnique = 0;
  bool m_freezeRequested = false;
  bool m_frozen = false;
  bool m_cameraDetach = false;
  bool m_shadowDebugView = false;
  bool m_skipTransparency = false;
  bool m_transparencyMultisampling = false;
  bool m_wireframeOverlay = false;
  int32_t m_debugViewMode = 0;
  int32_t m_debugDisplayMode = 0;
  bool m_blendTerrainLODTextures = true;
  NiPointer<NiTexture> m_worldMapOverlay[2];
  int32_t m_debugViewSetting = 15;
  QXFadeNode* m_soloFadeNode = nullptr;
  // Raw pointers without a reference. Reinitialize walks them to release shadow maps, so a node
  // has to leave its slot before it is destroyed.
  ShadowSceneNode* m_shadowSceneNodes[ShadowSceneNode::kMaxNodes] = {};
  uint32_t m_accumulatorCount = 1;
  QXShaderAccumulator** m_accumulators = nullptr;
  NiPointer<QXShaderAccumulator> m_currentAccumulator;
  int32_t m_scissorNesting = 0;
  bool m_intzSupported = false;
  NiPointer<NiTexture> m_intz;
  NiPointer<NiTexture> m_depthOverride;
  bool m_haveTexString = false;
  bool m_underwater = false;
  float m_underwaterHeight = 0.0f;
};

// The function-local static is built on the first call, so the record is ready even when a static
// initialiser in another source file asks for it first.
State& S() {
  static State s_state;
  return s_state;
}

// The default textures by name.
struct DefaultTexture {
  const char* m_name;
  NiPointer<NiTexture> m_texture;
};
// FindDefault compares these names exactly, and the code that fills the table dereferences its
// result, so a name used there must stand here letter for letter. For the two entries loaded from
// files the path doubles as the key.
DefaultTexture s_defaults[] = {
    {"QXShader_DefNormalMap", nullptr},        {"QXShader_DefFacegenEGTMap", nullptr},
    {"QXShader_DefFacegenDetailMap", nullptr}, {"QXShader_DefHeightMap", nullptr},
    {"QXShader_DefGlowMap", nullptr},          {"Data\\Textures\\Effects\\ProjectedNoise.dds", nullptr},
    {"Data\\Textures\\Effects\\HighFrequencyNormals.dds", nullptr},
    {"QXShader_HideSecretMap", nullptr},       {"QXShader_WhiteNoiseMap", nullptr},
    {"QXShader_WhiteNoiseMapSmall", nullptr},  {"QXShader_DefTexEffectMap", nullptr},
    {"QXShader_DefEnvCubeMap", nullptr},       {"QXShader_RotationLookup", nullptr},
};

DefaultTexture* FindDefault(const char* name) {
  for (DefaultTexture& entry : s_defaults) {
    if (std::strcmp(entry.m_name, name) == 0) return &entry;
  }
  return nullptr;
}

// A texture of width x height texels of one format, each texel from fill.
template <class Fill>
NiTexture* MakeTexture(const char* name, uint32_t width, uint32_t height, bool rgba, const NiTexture::FormatPrefs& prefs,
                       Fill fill, uint32_t faces = 1) {
  // One mip level; faces is 6 for a cube map and 1 otherwise. Holding the pixel data in a
  // NiPointer releases it on the early return as well as at the end.
  NiPointer<NiPixelData> pixels = new NiPixelData(width, height, rgba ? NiPixelData::kRGBA32 : D3DFMT_R8G8B8, 1, faces);
  if (!pixels->IsValid()) return nullptr;
  for (uint32_t face = 0; face < faces; ++face) {
    uint8_t* texel = pixels->GetPixels(0, face);
    for (uint32_t i = 0; i < width * height; ++i) {
      uint8_t rgbaValues[4];
      // fill runs for each texel, not once per texture, which lets the noise and rotation maps
      // vary from texel to texel. The constant fills return the same four bytes each time.
      fill(rgbaValues);
      if (rgba) {
        std::memcpy(texel, rgbaValues, 4);  // bytes R, G, B, A
        texel += 4;
      } else {
        // D3DFMT_R8G8B8 lies in memory as blue, green, red, so the channels are swapped here and
        // alpha is dropped. The default normal map's (128, 128, 255) is written as 255, 128, 128.
        texel[0] = rgbaValues[2];  // bytes B, G, R
        texel[1] = rgbaValues[1];
        texel[2] = rgbaValues[0];
        texel += 3;
      }
    }
  }
  return NiSourceTexture::CreateFromPixelData(pixels, name, prefs);
}

// A failed texture leaves the table entry as it was, which on a first run is null.
// GetDefaultTexture then returns null for that name.
void StoreDefault(const char* name, NiTexture* texture, const char* failure) {
  if (texture == nullptr) {
    QX_REPORT(failure);
    return;
  }
  FindDefault(name)->m_texture = texture;
}

void CreateDefaultTextures() {
  const NiTexture::FormatPrefs& prefs = NiTexture::GetDefaultFormatPrefs();
  auto constant = [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return [=](uint8_t out[4]) {
      out[0] = r;
      out[1] = g;
      out[2] = b;
      out[3] = a;
    };
  };
  // With the usual decoding of a byte to the range -1 to 1, (128, 128, 255) is very nearly (0, 0,
  // 1), a normal pointing straight out of the surface. Surfaces that use it shade as if they had
  // no relief.
  StoreDefault("QXShader_DefNormalMap", MakeTexture("QXShader_DefNormalMap", 16, 16, false, prefs, constant(128, 128, 255, 255)),
               "Failed to create default normal map");
  StoreDefault("QXShader_DefFacegenEGTMap",
               MakeTexture("QXShader_DefFacegenEGTMap", 16, 16, true, prefs, constant(128, 128, 128, 128)),
               "Failed to create default Facegen EGT map");
  StoreDefault("QXShader_DefFacegenDetailMap",
               MakeTexture("QXShader_DefFacegenDetailMap", 16, 16, true, prefs, constant(64, 64, 64, 64)),
               "Failed to create default Facegen detail map");
  StoreDefault("QXShader_DefHeightMap", MakeTexture("QXShader_DefHeightMap", 16, 16, false, prefs, constant(0, 0, 0, 255)),
               "Failed to create default height map");
  StoreDefault("QXShader_DefGlowMap", MakeTexture("QXShader_DefGlowMap", 16, 16, false, prefs, constant(255, 255, 255, 255)),
               "Failed to create default glow map");
  for (const char* file : {"Data\\Textures\\Effects\\ProjectedNoise.dds", "Data\\Textures\\Effects\\HighFrequencyNormals.dds"}) {
    NiPointer<NiTexture> texture;
    QXShaderManager::GetTexture(file, true, texture, false, 0);
    // Unlike the generated maps, these are stored as they come, null included, and without a
    // report from here.
    FindDefault(file)->m_texture = texture;
  }
  StoreDefault("QXShader_HideSecretMap", MakeTexture("QXShader_HideSecretMap", 1, 1, true, prefs, constant(0, 0, 0, 64)),
               nullptr);
  QXRandomNumberGenerator& random = GetSharedRandomNumberGenerator();
  auto noise = [&random](uint8_t out[4]) {
    const uint8_t value = static_cast<uint8_t>(random.GetRandom(255));
    // One random value goes to all four channels, so a shader reads the same noise whichever
    // channel it samples.
    out[0] = out[1] = out[2] = out[3] = value;
  };
  FindDefault("QXShader_WhiteNoiseMap")->m_texture = MakeTexture("QXShader_WhiteNoiseMap", 128, 128, true, prefs, noise);
  FindDefault("QXShader_WhiteNoiseMapSmall")->m_texture =
      MakeTexture("QXShader_WhiteNoiseMapSmall", 32, 32, true, prefs, noise);
  StoreDefault("QXShader_DefTexEffectMap", MakeTexture("QXShader_DefTexEffectMap", 4, 4, true, prefs, constant(0, 0, 0, 255)),
               "Failed to create default tex effect map");
  // Six faces make this a cube map. Each face is opaque black, so a reflection looked up in it has
  // zero colour in every direction.
  FindDefault("QXShader_DefEnvCubeMap")->m_texture =
      MakeTexture("QXShader_DefEnvCubeMap", 4, 4, true, prefs, constant(0, 0, 0, 255), 6);
  // The lookup holds numbers, not a picture. Averaging neighbouring random rotations into smaller
  // mip levels would give values that are no longer rotations, and a compressed format would alter
  // them, hence 32-bit colour without mipmaps.
  NiTexture::FormatPrefs lookupPrefs;
  lookupPrefs.m_ePixelLayout = NiTexture::FormatPrefs::TRUE_COLOR_32;
  lookupPrefs.m_eMipMapped = NiTexture::FormatPrefs::NO;
  auto rotation = [&random](uint8_t out[4]) {
    // The random number is scaled by 2^-32 to the range 0 to 1 and then to an angle over the full
    // circle. The texel receives cos, sin, -sin and cos, the four entries of a 2 x 2 rotation
    // matrix, each moved from the range -1 to 1 into a byte.
    const float r = static_cast<float>(random.GetRandom(0xFFFFFFFFu)) * (1.0f / 4294967296.0f);
    const float angle = r * 2.0f * 3.14159265f;
    // Multiplying by 256 splits the range into equal steps, and the cap keeps 1.0 inside a byte.
    // For angle 0 the cosine term is 1.0, which gives 256 and then 255; both sine terms are 0.5
    // and give 128.
    auto byte = [](float value) { return static_cast<uint8_t>(std::min(255.0f, std::floor(value * 256.0f))); };
    out[0] = byte(std::cos(angle) * 0.5f + 0.5f);
    out[1] = byte(std::sin(angle) * 0.5f + 0.5f);
    out[2] = byte(0.5f - std::sin(angle) * 0.5f);
    out[3] = out[0];
  };
  FindDefault("QXShader_RotationLookup")->m_texture =
      MakeTexture("QXShader_RotationLookup", 64, 64, true, lookupPrefs, rotation);
}

// The hooks QXEffectShaderStep calls: a default effect property with flags, and the preparation.
// A collecting cull's shadow flag on a geometry's shader property: 0xFFFF
// clears the shadow-accumulation mask, n sets bit n - 1 (past bit 13 reported).
void ApplyShadowFlag(NiGeometry& geometry, uint32_t shadowFlag) {
  auto* property = NiDynamicCast<QXShaderProperty>(geometry.GetShaderProperty());
  if (property == nullptr) return;
  // Flag 3 gives bit 2 and so mask 4. Flag 0 wraps round to 0xFFFFFFFF, fails the bit < 32 test
  // and gets the top bit. The test also keeps the shift count below the width of the type, since a
  // larger shift is undefined.
  const uint32_t bit = shadowFlag - 1;
  property->SetShadowAccumFlags(shadowFlag == 0xFFFF ? 0xFFFF : (bit < 32 ? 1u << bit : 0x80000000u));
}

void AssignEffectShader(NiGeometry* geometry, const uint32_t* flags, uint32_t flagCount) {
  geometry->SetShaderProperty(QXEffectShaderProperty::CreateDefault(flags, flagCount));
}
void PrepareForStep(NiAVObject* object) { QXShaderManager::PrepareObject(object, 0, 0); }
// A model the model database has loaded: its geometry gets its shaders (and
// its lighting materials the default maps of what they miss) once.
void PrepareLoadedModel(NiAVObject* root, bool morphing) { QXShaderManager::PrepareObject(root, morphing ? 1u : 0u, 0); }

// Geometry whose property has flag 62 joins shadow scene node 0 as effect-lit.
void RegisterEffectLit(NiGeometry* geometry) {
  auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty());
  // Slot 0 is filled through SetShadowSceneNode; while it is empty, ShadowSceneNode::Get(0) is
  // asked instead. If neither gives a node, the geometry stays unregistered.
  ShadowSceneNode* main = S().m_shadowSceneNodes[0] != nullptr ? S().m_shadowSceneNodes[0] : ShadowSceneNode::Get(0);
  if (property != nullptr && property->GetFlag(62) && main != nullptr) main->AddEffectLitGeometry(geometry);
}

NiPointer<QXTextureManager> s_textureManager;

// The render-target pool of the renderer (made again after a device reset),
// with the targets that should exist from the start.
void CreateTextureManager(NiDX9Renderer* renderer) {
  // The old pool is let go before the new one is built, so the two do not hold targets side by
  // side on this pointer's account. Without a device the pointer stays null, and GetTextureManager
  // returns null.
  s_textureManager = nullptr;
  if (renderer == nullptr || renderer->GetD3DDevice() == nullptr) return;
  s_textureManager = new QXTextureManager(renderer);
  // The INTZ answer is copied into the pool here, so Initialize has to probe for the format before
  // it calls this function.
  s_textureManager->GetInputs().m_bUsesINTZ = QXShaderManager::IsINTZSupported();
  if (renderer->GetDefaultRenderTargetGroup() != nullptr) s_textureManager->CreateStartupTargets(renderer);
}

// The shared package: one section per shader in the order the shaders are
// created. A shader not made yet has its section read and dropped, so that
// every later shader still finds its own; an empty entry draws nothing.
void ReadSharedPackage() {
  char name[64];
  std::snprintf(name, sizeof(name), "SHADERSFX/Shaders%03d.fxp", 1);
  QXResource::StreamPtr stream;
  QXResource::OpenStream(name, stream, 0, &QXShaderPackageManager::GetDataLocation());
  QXShaderPackageFile package(stream, name);
  // Without a good package the shaders still exist in the table but get no programs from it. The
  // message reaches someone just when an error reporter has been set before this point.
  if (!package.IsGood()) {
    char message[128];
    std::snprintf(message, sizeof(message), "invalid package file : %s", name);
    QXShaderManager::ReportError(message);
    return;
  }
  QXShaderPackageManager* packages = QXShaderPackageManager::GetSingleton();
  // The sections in package order; a shader not made yet has its section dropped.
  QXShader* const bySection[] = {QXBloodSplatterShader::GetShader(), QXDistantTreeShader::GetShader(),
                                 QXGrassShader::GetShader(),         QXParticleShader::GetShader(),
                                 QXSkyShader::GetShader(),           QXEffectShader::GetShader(),
                                 QXLightingShader::GetShader(),      QXUtilityShader::GetShader(),
                                 QXWaterShader::GetShader()};
  for (QXShader* shader : bySection) {
    const bool read = shader != nullptr ? shader->LoadFromPackage(package) : packages->DropProgramSection(package);
    // The sections follow one another in a single stream. Once one fails to read, the start of the
    // next is unknown, so the rest are left unread. The queues are still processed for the
    // sections that did load.
    if (!read) break;
  }
  packages->ProcessQueues();
}

}  // namespace

// --- Render-pass mask and shadow filter -------------------------------------

uint32_t QXShaderManager::GetRenderPassMask() { return S().m_renderPassMask; }
void QXShaderManager::SetRenderPassMask(uint32_t mask) { S().m_renderPassMask = mask; }
int32_t QXShaderManager::GetShadowFilter() { return S().m_shadowFilter; }
void QXShaderManager::SetShadowFilter(int32_t filter) { S().m_shadowFilter = filter; }

// --- Set-up and tear-down ----------------------------------------------------

void QXShaderManager::RegisterClasses() {
  // The studio's model-stream classes written so far; the other shader
  // properties, controllers and nodes join with their own classes.
  NiStream::RegisterLoader("QXFadeNode", &QXFadeNode::CreateObject);
  NiStream::RegisterLoader("QXShaderTextureSet", &QXShaderTextureSet::CreateObject);
  NiStream::RegisterLoader("QXLightingShaderProperty", &QXLightingShaderProperty::CreateObject);
  NiStream::RegisterLoader("QXOrderedNode", &QXOrderedNode::CreateObject);
  NiStream::RegisterLoader("QXLeafAnimNode", &QXLeafAnimNode::CreateObject);
  NiStream::RegisterLoader("QXTreeNode", &QXTreeNode::CreateObject);
  NiStream::RegisterLoader("QXPSysSimpleColorModifier", &QXPSysSimpleColorModifier::CreateObject);
  NiStream::RegisterLoader("QXPSysLODModifier", &QXPSysLODModifier::CreateObject);
  NiStream::RegisterLoader("QXEffectShaderProperty", &QXEffectShaderProperty::Create);
  NiStream::RegisterLoader("QXLightingShaderPropertyColorController", &QXLightingShaderPropertyColorController::CreateObject);
  NiStream::RegisterLoader("QXLightingShaderPropertyFloatController", &QXLightingShaderPropertyFloatController::CreateObject);
  NiStream::RegisterLoader("QXLightingShaderPropertyUShortController", &QXLightingShaderPropertyUShortController::CreateObject);
  NiStream::RegisterLoader("QXEffectShaderPropertyFloatController", &QXEffectShaderPropertyFloatController::CreateObject);
  NiStream::RegisterLoader("QXEffectShaderPropertyColorController", &QXEffectShaderPropertyColorController::CreateObject);
  NiStream::RegisterLoader("QXNiAlphaPropertyTestRefController", &QXNiAlphaPropertyTestRefController::CreateObject);
  NiStream::RegisterLoader("QXGrassShaderProperty", &QXGrassShaderProperty::Create);
  NiStream::RegisterLoader("QXSkyShaderProperty", &QXSkyShaderProperty::Create);
  NiStream::RegisterLoader("QXWaterShaderProperty", &QXWaterShaderProperty::Create);
}

void QXShaderManager::RegisterRendererCallbacks() {
  NiDX9Renderer::RegisterVertexPacker(16, &PackBlendWeights);
  NiDX9Renderer::RegisterVertexPacker(15, &PackTextureCoordinates);
  NiDX9Renderer::RegisterVertexPacker(4, &PackBoneIndices);
}

// Runs in two parts: the block under m_firstRunDone makes what lives until Shutdown(true), and the
// rest is repeated on each call. A call after Shutdown(false) therefore brings back the
// accumulators, the threads and the model hook without making the shaders and default textures
// again.
void QXShaderManager::Initialize() {
  State& s = S();
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  // INTZ as a depth-stencil texture.
  s.m_intzSupported = false;
  if (device != nullptr) {
    IDirect3D9* direct3D = nullptr;
    // GetDirect3D adds a reference to the interface it returns, which the Release below gives
    // back. The check asks for INTZ as a depth-stencil texture under an X8R8G8B8 display mode; a
    // failure at any step leaves support off.
    if (SUCCEEDED(device->GetDirect3D(&direct3D))) {
      s.m_intzSupported = SUCCEEDED(direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                                D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE,
                                                                static_cast<D3DFORMAT>(kINTZ)));
      direct3D->Release();
    }
  }
  // The first run: default textures, shaders, classes.
  if (!s.m_firstRunDone) {
    // The order in this block matters. The package manager has to exist before ReadSharedPackage
    // fetches it, and the shaders have to be in place before the package is read, since one that
    // is still null there has its section dropped. The render-target pool comes before the
    // image-space manager, as it does in Reinitialize.
    if (!QXShaderPackageManager::HasSingleton()) QXShaderPackageManager::Create();
    CreateTextureManager(renderer);
    CreateDefaultTextures();
    // The shaders made so far, before the package that holds their programs.
    SetShader(kEffectShader, new QXEffectShader);
    SetShader(kLightingShader, new QXLightingShader);
    SetShader(kUtilityShader, new QXUtilityShader);
    SetShader(kDistantTreeShader, new QXDistantTreeShader);
    SetShader(kGrassShader, new QXGrassShader);
    SetShader(kBloodSplatterShader, new QXBloodSplatterShader);
    SetShader(kParticleShader, new QXParticleShader);
    SetShader(kSkyShader, new QXSkyShader);
    SetShader(kWaterShader, new QXWaterShader);
    ReadSharedPackage();
    // A new manager starts from the default base block: a block an earlier
    // window pointed at may be gone with its form.
    SetImageSpaceBaseData(nullptr);
    CreateImageSpaceManager(renderer);
    RegisterClasses();
    // ".ztx" files reach the texture database through the tiled-texture expander.
    QXTextureDB::SetZTXExpander(&QXZTXDecoder::Expand);
    QXLight::InitStatics();
    s.m_fxaa = bFXAAEnabled.GetBool();
    // The effect is looked up after the image-space manager has been made, and a missing one is
    // tolerated. Reinitialize repeats this step because it replaces the manager, and the new one
    // has to be given the setting again.
    if (ImageSpaceEffect* fxaa = GetImageSpaceEffect(ImageSpaceManager::kFXAA)) fxaa->SetEnabled(s.m_fxaa);
    s.m_haveTexString = true;
    s.m_firstRunDone = true;
    s.m_initialized = true;
  }
  // The render-mode tables.
  QXShaderAccumulator::FillRenderModeTables();
  // The batch renderer's draw state.
  QXBatchRenderer::EndCurrentTechnique();
  // Texture filtering, then the accumulators.
  s.m_maxAnisotropy = std::max<int32_t>(1, iMaxAnisotropy.GetInt());
  s.m_trilinearThreshold = iTrilinearThreshold.GetInt();
  s.m_mipBias = fMipBias.GetFloat();
  if (s.m_accumulators == nullptr) {
    // The trailing () zeroes the array. Its entries are raw pointers, so each accumulator gets its
    // reference by hand here and loses it by hand in Shutdown. The null test around the block
    // keeps a repeated Initialize from building a second set over the first.
    s.m_accumulators = new QXShaderAccumulator*[s.m_accumulatorCount]();
    for (uint32_t i = 0; i < s.m_accumulatorCount; ++i) {
      s.m_accumulators[i] = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
      s.m_accumulators[i]->IncRefCount();
    }
  }
  // Shadow settings, and the two hooks of the geometry builders.
  s.m_exteriorShadowDistance = fShadowDistance.GetFloat();
  s.m_interiorShadowDistance = fInteriorShadowDistance.GetFloat();
  // The exterior distance is the starting choice on each Initialize, so an interior scene has to
  // call SetInteriorShadowDistance(true) afterwards.
  s.m_shadowDistance = s.m_exteriorShadowDistance;
  s.m_shadowDistanceSquared = s.m_shadowDistance * s.m_shadowDistance;
  // The setting is capped at 7: 9 becomes 7, while 5 stays 5. The float copy beside it has to be
  // rewritten whenever the integer changes.
  s.m_shadowMaskBlur = std::min<int32_t>(iBlurDeferredShadowMask.GetInt(), 7);
  s.m_shadowMaskBlurFloat = static_cast<float>(s.m_shadowMaskBlur);
  s.m_leafDampenStart = fLeafAnimDampenDistStart.GetFloat();
  s.m_leafDampenEnd = fLeafAnimDampenDistEnd.GetFloat();
  // From here on effect steps, loaded models and collecting culls call back into this code. The
  // step and shadow-flag hooks stay until Shutdown(true), whereas the model hook is removed by
  // either kind of shutdown.
  QXEffectShaderStep::Install(&AssignEffectShader, &PrepareForStep);
  QXModelDB::SetPrepareFunction(&PrepareLoadedModel);
  QXGeometryListCullingProcess::InstallShadowFlagFunction(&ApplyShadowFlag);
  // The culling task thread (with the multithreaded switch on), and the
  // frame's image-space record from the default base block.
  MTRenderingSystem::Get().StartThreads();
  SetImageSpaceBaseData(nullptr);
  UpdateImageSpaceData();
}

void QXShaderManager::Reinitialize() {
  if (!S().m_initialized) {
    Initialize();
    return;
  }
  // A device reset: the device-side objects are made again. The shadow
  // lights give their maps back to the pool before it goes.
  S().m_intz = nullptr;
  // Users of the pool let go of their targets before CreateTextureManager replaces it: the shadow
  // lights, the preview window, then the image-space manager. The rebuild starts with the pool,
  // then the manager, then the window, so that each finds what it borrows from. The INTZ texture
  // is not remade here; it waits for the next GetINTZDepthTexture call that supplies a size.
  for (ShadowSceneNode* node : S().m_shadowSceneNodes)
    if (node != nullptr) node->ReleaseAllShadowMaps();
  // The previews' targets too; they are borrowed again from the new pool.
  QXRendererWindow* window = QXRenderer::GetRendererWindow();
  if (window != nullptr) window->ReleaseTargetsForReset();
  DestroyImageSpaceManager();
  CreateTextureManager(NiDX9Renderer::GetRenderer());
  CreateImageSpaceManager(NiDX9Renderer::GetRenderer());
  if (window != nullptr) window->RestoreTargetsAfterReset();
  if (NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer()) {
    // A reset puts the device's states back to their defaults, so the renderer's own record of
    // them has to be refreshed before drawing goes on.
    if (NiDX9RenderState* state = renderer->GetRenderState()) state->Refresh();
  }
  S().m_fxaa = bFXAAEnabled.GetBool();
  if (ImageSpaceEffect* fxaa = GetImageSpaceEffect(ImageSpaceManager::kFXAA)) fxaa->SetEnabled(S().m_fxaa);
}

// With releaseAll false, the threads, the model hook, the current pass and camera, and the
// accumulators go, while shaders, textures and the first-run flags stay for a later Initialize.
// The threads are shut down first, before anything is released that they might still be using.
void QXShaderManager::Shutdown(bool releaseAll) {
  State& s = S();
  MTRenderingSystem::Shutdown();
  // Without the renderer a loaded model has nothing to be prepared for.
  QXModelDB::SetPrepareFunction(nullptr);
  if (releaseAll) {
    for (DefaultTexture& entry : s_defaults) entry.m_texture = nullptr;
    s.m_intz = nullptr;
    s.m_depthOverride = nullptr;
    for (NiPointer<NiTexture>& overlay : s.m_worldMapOverlay) overlay = nullptr;
    s.m_currentAccumulator = nullptr;
    // The lighting shader gives up its resources while the package manager is still there to
    // process the queues. The manager itself is destroyed further down, once the shader table has
    // been emptied.
    if (QXLightingShader* lighting = QXLightingShader::GetShader()) {
      lighting->ReleaseAll();
      if (QXShaderPackageManager* packages = QXShaderPackageManager::GetSingletonOrNull()) packages->ProcessQueues();
    }
    for (int32_t index = 0; index < kShaderTableSize; ++index) {
      QXShader* shader = s.m_shaders[index];
      if (shader == nullptr) continue;
      // The raw pointer above adds no reference, so the table's own accounts for the 1 that is
      // expected. A higher count is reported and the slot is cleared all the same; such a shader
      // lives on until its other holders let go.
      const uint32_t references = shader->GetRefCount();
      if (references > 1) {
        char message[256];
        std::snprintf(message, sizeof(message), "Shader %i is leaking.  There are %i references to it on shutdown.",
                      index, static_cast<int>(references));
        ReportError(message);
      }
      s.m_shaders[index] = nullptr;
    }
    s.m_haveTexString = false;
    s.m_initialized = false;
    s.m_firstRunDone = false;
    QXEffectShaderStep::Install(nullptr, nullptr);
    QXGeometryListCullingProcess::InstallShadowFlagFunction(nullptr);
    // As in Reinitialize, the image-space manager goes before the pool, because it borrows targets
    // from there.
    DestroyImageSpaceManager();
    DestroyDebugTextureViewer();
    if (QXShaderPackageManager::HasSingleton()) QXShaderPackageManager::Destroy();
    s_textureManager = nullptr;
    QXLight::ShutdownStatics();
  }
  s.m_currentPass = nullptr;
  s.m_camera = nullptr;
  s.m_currentSceneIndex = 0;
  if (s.m_accumulators != nullptr) {
    for (uint32_t i = 0; i < s.m_accumulatorCount; ++i) {
      // The reference is given back instead of deleting the object, since m_currentAccumulator or
      // another holder may still use it; the object goes with its last reference. Clearing the
      // array pointer afterwards makes Initialize build a new set and lets SetAccumulatorCount
      // take effect again.
      if (s.m_accumulators[i] != nullptr) s.m_accumulators[i]->DecRefCount();
    }
    delete[] s.m_accumulators;
    s.m_accumulators = nullptr;
  }
}

bool QXShaderManager::IsInitialized() { return S().m_initialized; }

// --- Shader table ------------------------------------------------------------

QXShader* QXShaderManager::GetShader(int32_t index) {
  if (index < 0 || index >= kShaderTableSize) {
    QX_REPORT("Shader table index out of range.");
    return nullptr;
  }
  return S().m_shaders[index];
}

bool QXShaderManager::SetShader(int32_t index, QXShader* shader) {
  if (index < 0 || index >= kShaderTableSize) {
    QX_REPORT("Shader table index out of range.");
    return false;
  }
  // Assigning to the NiPointer takes a reference to the new shader and drops the one to the old. A
  // freshly made shader can therefore be passed directly, as Initialize does, and null empties the
  // slot.
  S().m_shaders[index] = shader;
  return true;
}

void QXShaderManager::ClearAllShaders(bool value) {
  for (NiPointer<QXShader>& shader : S().m_shaders) {
    if (shader != nullptr) shader->ClearShaders(value);
  }
  if (ImageSpaceManager* manager = ImageSpaceManager::GetSingleton()) manager->ForwardClearShaders();
}

// --- Hooks -------------------------------------------------------------------

void QXShaderManager::SetErrorReporter(ErrorReporter reporter) { S().m_errorReporter = reporter; }

void QXShaderManager::ReportError(const char* message) {
  // Messages are dropped while no reporter is set. To see start-up failures, such as an invalid
  // shader package, set the reporter before calling Initialize.
  if (S().m_errorReporter != nullptr && message != nullptr) S().m_errorReporter(message);
}

void QXShaderManager::SetPrePrepareHook(PrePrepareHook hook) { S().m_prePrepare = hook; }

// --- Directional ambient, camera and per-frame values -------------------------

void QXShaderManager::SetDirectionalAmbient(const float colours[18], const float specularTint[3], float power) {
  // The 18 floats are six RGB colours in three pairs of faces: 0-2 with 3-5, 6-8 with 9-11, and
  // 12-14 with 15-17. Everything is worked out in the stored copy first; the call at the end
  // publishes it, blackened or not, according to the current switch.
  DirectionalAmbient& stored = S().m_ambientStored;
  std::memcpy(stored.m_afColors, colours, sizeof(stored.m_afColors));
  for (int pair = 0; pair < 3; ++pair) {
    // Half the difference within a pair: red 0.8 on one face and 0.2 on the other gives 0.3. With
    // the pair's mean of 0.5 this rebuilds both faces, as 0.5 + 0.3 and 0.5 - 0.3.
    for (int c = 0; c < 3; ++c)
      stored.m_afDifferences[pair][c] = (colours[pair * 6 + c] - colours[pair * 6 + 3 + c]) * 0.5f;
  }
  for (int c = 0; c < 3; ++c) {
    float sum = 0.0f;
    for (int face = 0; face < 6; ++face) sum += colours[face * 3 + c];
    stored.m_afAverage[c] = sum / 6.0f;
  }
  stored.m_afAverage[3] = 1.0f;
  std::memcpy(stored.m_afSpecularTint, specularTint, sizeof(stored.m_afSpecularTint));
  // The tint counts as on when its channels add up to more than zero. SetAmbientColor passes a
  // zero tint and so turns it off.
  stored.m_bSpecularTintOn = specularTint[0] + specularTint[1] + specularTint[2] > 0.0f;
  // Powers below 1 are raised to 1. Because the comparison is written this way round, a NaN fails
  // it and becomes 1 too.
  stored.m_fPower = power > 1.0f ? power : 1.0f;
  SetDirectionalAmbientBlack(S().m_ambientBlack);
}

void QXShaderManager::SetAmbientColor(const float rgb[3]) {
  float colours[18];
  // The same colour on all six faces makes each pair's difference 0 and the average equal to rgb,
  // apart from rounding, so the ambient light no longer depends on direction.
  for (int face = 0; face < 6; ++face) std::memcpy(&colours[face * 3], rgb, 3 * sizeof(float));
  const float tint[3] = {0.0f, 0.0f, 0.0f};
  SetDirectionalAmbient(colours, tint, 1.0f);
}

void QXShaderManager::SetUnderwater(bool underwater, float waterHeight) {
  S().m_underwater = underwater;
  S().m_underwaterHeight = waterHeight;
}

bool QXShaderManager::IsUnderwater() { return S().m_underwater; }

float QXShaderManager::GetUnderwaterHeight() { return S().m_underwaterHeight; }

void QXShaderManager::SetDirectionalAmbientBlack(bool black) {
  State& s = S();
  s.m_ambientBlack = black;
  // Starting from the stored copy each time makes the switch reversible: turning black off brings
  // back the last values set. Black zeroes the face colours, the differences and the average's
  // RGB, but leaves the average's fourth component, the specular tint and the power as stored.
  s.m_ambient = s.m_ambientStored;
  if (black) {
    std::memset(s.m_ambient.m_afColors, 0, sizeof(s.m_ambient.m_afColors));
    std::memset(s.m_ambient.m_afDifferences, 0, sizeof(s.m_ambient.m_afDifferences));
    s.m_ambient.m_afAverage[0] = s.m_ambient.m_afAverage[1] = s.m_ambient.m_afAverage[2] = 0.0f;
  }
}

const QXShaderManager::DirectionalAmbient& QXShaderManager::GetDirectionalAmbient() { return S().m_ambient; }

void QXShaderManager::SetFieldOfView(float degrees) {
  S().m_fieldOfView = degrees;
  const float radians = degrees * (3.14159f / 180.0f);
  // 0.6544985 radians is 37.5 degrees, half of the default 75, so the factor tells how wide the
  // view is relative to that default. 75 gives about 1, and 90 gives 1 / 0.767, about 1.30. The
  // angle has to stay below 180, where the tangent of the half angle grows without bound.
  S().m_fovFactor = std::tan(radians * 0.5f) / std::tan(0.6544985f);
}

float QXShaderManager::GetFieldOfViewFactor() { return S().m_fovFactor; }

void QXShaderManager::SetHighDetailRange(const int32_t rect[4]) {
  // Turns two corners into a centre and half extents. rect[1] is taken as the larger vertical edge
  // and rect[3] as the smaller, so {0, 600, 800, 0} gives half sizes 400 and 300 around the centre
  // (400, 300). The integer division drops the remainder: a width of 5 gives a half width of 2.
  const int32_t halfWidth = (rect[2] - rect[0]) / 2;
  const int32_t halfHeight = (rect[1] - rect[3]) / 2;
  S().m_highDetail[0] = static_cast<float>(rect[0] + halfWidth);
  S().m_highDetail[1] = static_cast<float>(rect[3] + halfHeight);
  S().m_highDetail[2] = static_cast<float>(halfWidth);
  S().m_highDetail[3] = static_cast<float>(halfHeight);
}

void QXShaderManager::GetHighDetailRange(float out[4]) { std::memcpy(out, S().m_highDetail, sizeof(S().m_highDetail)); }

void QXShaderManager::SetShaderModel(uint32_t vsVersion, uint32_t psVersion, uint32_t vendorId) {
  // Direct3D version tokens carry the major and minor version in the low word, 0x300 for 3.0, and
  // a marker of the shader type in the high word. The weaker of the two versions decides the
  // level: vertex 3.0 with pixel 2.0 fails the first test and gives level 2.
  const uint32_t vs = vsVersion & 0xFFFF, ps = psVersion & 0xFFFF;
  State& s = S();
  if (vs >= 0x300 && ps >= 0x300) {
    s.m_shaderModel = 7;
  } else if (vs >= 0x200 && ps >= 0x200) {
    s.m_shaderModel = 2;
  } else if (vs >= 0x100 && ps >= 0x100) {
    s.m_shaderModel = 1;
  } else {
    s.m_shaderModel = 0;
  }
  // Below level 2 the vendor and the depth bias keep the values they had before the call.
  if (s.m_shaderModel >= 2) {
    s.m_vendor = vendorId == 0x1002 ? 2 : vendorId == 0x10DE ? 1 : vendorId == 0x8086 ? 3 : 0;
    const uint32_t bits = 0xB727C5ACu;
    // The constant is the bit pattern of a float, so its bytes are copied; a cast would convert
    // the integer's value instead. This replaces a bias set earlier through SetDepthBiasConstant.
    std::memcpy(&s.m_depthBias, &bits, 4);
  }
}

int32_t QXShaderManager::GetShaderModelLevel() { return S().m_shaderModel; }
int32_t QXShaderManager::GetVendor() { return S().m_vendor; }
float QXShaderManager::GetDepthBiasConstant() { return S().m_depthBias; }
void QXShaderManager::SetDepthBiasConstant(float bias) { S().m_depthBias = bias; }
bool QXShaderManager::GetDepthBiasOn() { return S().m_depthBiasOn; }
void QXShaderManager::SetDepthBiasOn(bool on) { S().m_depthBiasOn = on; }

void QXShaderManager::SetInteriorShadowDistance(bool interior) {
  State& s = S();
  s.m_shadowDistance = interior ? s.m_interiorShadowDistance : s.m_exteriorShadowDistance;
  s.m_shadowDistanceSquared = s.m_shadowDistance * s.m_shadowDistance;
}

float QXShaderManager::GetShadowDistance() { return S().m_shadowDistance; }
int32_t QXShaderManager::GetShadowMaskBlur() { return S().m_shadowMaskBlur; }

void QXShaderManager::SetShadowSceneNode(uint32_t index, ShadowSceneNode* node) {
  if (index < ShadowSceneNode::kMaxNodes) S().m_shadowSceneNodes[index] = node;
}

ShadowSceneNode* QXShaderManager::GetShadowSceneNode(uint32_t index) {
  return index < ShadowSceneNode::kMaxNodes ? S().m_shadowSceneNodes[index] : nullptr;
}

void QXShaderManager::SetAccumulatorCount(uint32_t count) {
  // Initialize allocates the array by this count and Shutdown walks it by the same count, so the
  // number must not change while the array exists. A call made too late, or with 0, is ignored
  // without a report.
  if (S().m_accumulators == nullptr && count > 0) S().m_accumulatorCount = count;
}

QXShaderAccumulator* QXShaderManager::GetAccumulator(uint32_t index) {
  return S().m_accumulators != nullptr && index < S().m_accumulatorCount ? S().m_accumulators[index] : nullptr;
}

QXShaderAccumulator* QXShaderManager::GetCurrentAccumulator() { return S().m_currentAccumulator; }
void QXShaderManager::SetCurrentAccumulator(QXShaderAccumulator* accumulator) {
  S().m_currentAccumulator = accumulator;
}

void QXShaderManager::SetRenderMode(int32_t mode) {
  if (mode < 0 || mode >= kRenderModeCount) return;
  // Switching into or out of mode 11 calls the (empty) hook of that mode.
  S().m_renderMode = mode;
}

int32_t QXShaderManager::GetRenderMode() { return S().m_renderMode; }

QXShaderManager::AccumulateFunction QXShaderManager::GetAccumulateFunction(int32_t mode) {
  return mode >= 0 && mode < kRenderModeCount ? S().m_accumulate[mode] : nullptr;
}

QXShaderManager::FinishFunction QXShaderManager::GetFinishFunction(int32_t mode) {
  if (mode < 0 || mode >= kRenderModeCount) return nullptr;
  // An empty finish entry falls back to entry 0, except for the technique
  // mode, which only files.
  if (S().m_finish[mode] == nullptr && mode != 23) return S().m_finish[0];
  return S().m_finish[mode];
}

void QXShaderManager::SetRenderModeFunctions(int32_t mode, AccumulateFunction accumulate, FinishFunction finish) {
  if (mode < 0 || mode >= kRenderModeCount) return;
  S().m_accumulate[mode] = accumulate;
  S().m_finish[mode] = finish;
}

void QXShaderManager::SetScissorRect(const int32_t rect[4], int32_t nest) {
  // The rectangle reaches the device at nesting 0 alone; deeper calls change just the count. An
  // outer call with nest 1 applies its rectangle, and an inner one with nest 1 is ignored and
  // makes the depth 2. Two calls with nest -1 then bring the depth back to 0 without touching the
  // device, so the outer rectangle stands until a further call at depth 0.
  if (S().m_scissorNesting == 0) {
    if (NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer()) {
      if (IDirect3DDevice9* device = renderer->GetD3DDevice()) {
        const RECT scissor{rect[0], rect[1], rect[2], rect[3]};
        device->SetScissorRect(&scissor);
      }
    }
  }
  S().m_scissorNesting += nest;
}

bool QXShaderManager::GetFreezeRequested() { return S().m_freezeRequested; }
void QXShaderManager::SetFreezeRequested(bool requested) { S().m_freezeRequested = requested; }
bool QXShaderManager::GetFrozen() { return S().m_frozen; }
void QXShaderManager::SetFrozen(bool frozen) { S().m_frozen = frozen; }
bool QXShaderManager::GetCameraDetach() { return S().m_cameraDetach; }
void QXShaderManager::SetCameraDetach(bool on) { S().m_cameraDetach = on; }
bool QXShaderManager::GetShadowDebugView() { return S().m_shadowDebugView; }
void QXShaderManager::SetShadowDebugView(bool on) { S().m_shadowDebugView = on; }
// A freeze whose request is still pending does not count as frozen yet, so this can be false while
// GetFrozen is true.
bool QXShaderManager::IsFrozen() { return S().m_frozen && !S().m_freezeRequested; }
bool QXShaderManager::GetSkipTransparency() { return S().m_skipTransparency; }
void QXShaderManager::SetSkipTransparency(bool skip) { S().m_skipTransparency = skip; }
bool QXShaderManager::GetTransparencyMultisampling() { return S().m_transparencyMultisampling; }
void QXShaderManager::SetTransparencyMultisampling(bool on) { S().m_transparencyMultisampling = on; }
bool QXShaderManager::GetWireframeOverlay() { return S().m_wireframeOverlay; }
void QXShaderManager::SetWireframeOverlay(bool on) { S().m_wireframeOverlay = on; }
int32_t QXShaderManager::GetDebugViewMode() { return S().m_debugViewMode; }
void QXShaderManager::SetDebugViewMode(int32_t mode) { S().m_debugViewMode = mode; }
int32_t QXShaderManager::GetDebugDisplayMode() { return S().m_debugDisplayMode; }
void QXShaderManager::SetDebugDisplayMode(int32_t mode) { S().m_debugDisplayMode = mode; }

bool QXShaderManager::GetBlendTerrainLODTextures() { return S().m_blendTerrainLODTextures; }
void QXShaderManager::SetBlendTerrainLODTextures(bool blend) { S().m_blendTerrainLODTextures = blend; }

void QXShaderManager::SetWorldMapOverlayTextures(NiTexture* normal, NiTexture* snowNormal) {
  S().m_worldMapOverlay[0] = normal;
  S().m_worldMapOverlay[1] = snowNormal;
}
NiTexture* QXShaderManager::GetWorldMapOverlayTexture(uint32_t index) {
  return index < 2 ? static_cast<NiTexture*>(S().m_worldMapOverlay[index]) : nullptr;
}

uint32_t QXShaderManager::ReloadShaders(ErrorReporter reporter) {
  // The reporter stands for the duration; the shaders keep no programs read
  // from files, so there is nothing to read again.
  const ErrorReporter previous = S().m_errorReporter;
  S().m_errorReporter = reporter;
  const uint32_t reloaded = 0;
  S().m_errorReporter = previous;
  return reloaded;
}
int32_t QXShaderManager::GetDebugViewSetting() { return S().m_debugViewSetting; }
QXFadeNode* QXShaderManager::GetSoloFadeNode() { return S().m_soloFadeNode; }
void QXShaderManager::SetSoloFadeNode(QXFadeNode* fadeNode) { S().m_soloFadeNode = fadeNode; }
uint32_t QXShaderManager::GetViewFlags() { return S().m_viewFlags; }
void QXShaderManager::SetViewFlags(uint32_t flags) { S().m_viewFlags = flags; }
float QXShaderManager::GetColorRange() { return S().m_colorRange; }
void QXShaderManager::SetColorRange(float range) { S().m_colorRange = range; }
int32_t QXShaderManager::GetFrameStamp() { return S().m_frameStamp; }
void QXShaderManager::SetFrameStamp(int32_t stamp) {
  // A new frame: the fade nodes' frame counter moves on with the stamp.
  if (stamp != S().m_frameStamp) QXFadeNode::AdvanceFrameCounter();
  // Stored after the comparison above, so setting the same stamp again within a frame leaves the
  // fade counter alone.
  S().m_frameStamp = stamp;
}
const NiCamera* QXShaderManager::GetCurrentCamera() { return S().m_camera; }
void QXShaderManager::SetCurrentCamera(const NiCamera* camera) { S().m_camera = camera; }
uint32_t QXShaderManager::GetCurrentSceneIndex() { return S().m_currentSceneIndex; }
void QXShaderManager::SetCurrentSceneIndex(uint32_t index) { S().m_currentSceneIndex = index; }
QXRenderPass* QXShaderManager::GetCurrentPass() { return S().m_currentPass; }
uint32_t QXShaderManager::GetCurrentTechnique() { return S().m_currentTechnique; }
void QXShaderManager::SetCurrentPass(QXRenderPass* pass, uint32_t technique) {
  S().m_currentPass = pass;
  S().m_currentTechnique = technique;
}

// --- Technique names -----------------------------------------------------------

const char* QXShaderManager::GetTechniqueName(uint32_t id) {
  // Composed names are written into this per-thread buffer, so such a result holds until the next
  // call on the same thread; copy it to keep it longer. The fixed names returned below are
  // literals and have no such limit.
  thread_local char s_buffer[260];
  static constexpr const char* kGrassEndings[20] = {"LF",    "LV",     "LFS",    "LVS",    "LFP",    "LVP",   "LFSP",
                                                    "LVSP",  "LFShp",  "LVShp",  "LFSShp", "LVSShp", "LFPShp", "LVPShp",
                                                    "LFSPShp", "LVSPShp", "LFB", "LFSB",   "LFPB",   "LFSPB"};
  auto grass = [](const char* prefix, uint32_t index) {
    std::snprintf(s_buffer, sizeof(s_buffer), "%s%s", prefix, kGrassEndings[index]);
    return static_cast<const char*>(s_buffer);
  };
  if (id == 0x02) return "QXSM_AMBIENT_OCCLUSION";
  // Each grass range spans exactly the 20 endings, which keeps the index inside the table. Id 0x05
  // gives index 2 and so QXSM_GRASS_NOALPHA_DIRONLY_LFS.
  if (id >= 0x03 && id <= 0x16) return grass("QXSM_GRASS_NOALPHA_DIRONLY_", id - 0x03);
  if (id >= 0x17 && id <= 0x2A) return grass("QXSM_GRASS_NOALPHA_1POINT_", id - 0x17);
  if (id >= 0x2B && id <= 0x4000002Au) {
    // The ids of all shaders share one number space. Subtracting the start of a shader's range
    // gives the shader's own technique number, which its class then turns into a name; 0x2B is
    // utility technique 0, and 0x4800002D further down is lighting technique 0. A range that grows
    // has to move the ones after it.
    QXUtilityShader::GetTechniqueName(id - 0x2B, s_buffer, sizeof(s_buffer));
    return s_buffer;
  }
  if (id >= 0x4000002Cu && id <= 0x4800002Bu) {
    QXEffectShader::GetTechniqueName(id - 0x4000002Cu, s_buffer, sizeof(s_buffer));
    return s_buffer;
  }
  if (id >= 0x4800002Du && id <= 0x4A80002Cu) {
    QXLightingShader::GetTechniqueName(id - 0x4800002Du, s_buffer, sizeof(s_buffer));
    return s_buffer;
  }
  if (id >= 0x4A800072u && id <= 0x4A801871u) {
    QXWaterShader::GetTechniqueName(id - 0x4A800072u, s_buffer, sizeof(s_buffer));
    return s_buffer;
  }
  if (id >= 0x4A800030u && id <= 0x4A800043u) return grass("QXSM_GRASS_DIRONLY_", id - 0x4A800030u);
  if (id >= 0x4A800044u && id <= 0x4A800057u) return grass("QXSM_GRASS_1POINT_", id - 0x4A800044u);
  switch (id) {
    case 0x4A80002Eu: return "QXSM_DISTANTTREE";
    case 0x4A80002Fu: return "QXSM_DISTANTTREE_DEPTH";
    case 0x4A800058u: return "QXSM_GRASS_SHADOW_L";
    case 0x4A800059u: return "QXSM_GRASS_SHADOW_LS";
    case 0x4A80005Au: return "QXSM_GRASS_SHADOW_LB";
    case 0x4A80005Bu: return "QXSM_GRASS_SHADOW_LSB";
    case 0x4A80005Du: return "QXSM_SKYBASEPRE";
    case 0x4A80005Eu: return "QXSM_SKY";
    case 0x4A80005Fu: return "QXSM_SKY_MOON_STARS_MASK";
    case 0x4A800060u: return "QXSM_SKY_STARS";
    case 0x4A800061u: return "QXSM_SKY_TEXTURE";
    case 0x4A800062u: return "QXSM_SKY_CLOUDS";
    case 0x4A800063u: return "QXSM_SKY_CLOUDS_UNDERWATER";
    case 0x4A800064u: return "QXSM_SKY_CLOUDSLERP";
    case 0x4A800065u: return "QXSM_SKY_CLOUDSLERP_UNDERWATER";
    case 0x4A800066u: return "QXSM_SKY_CLOUDSFADE";
    case 0x4A800067u: return "QXSM_SKY_CLOUDSFADE_UNDERWATER";
    case 0x4A800068u: return "QXSM_PARTICLE";
    case 0x4A800069u: return "QXSM_PARTICLE_GRYCOLORALPHA";
    case 0x4A80006Au: return "QXSM_PARTICLE_GRYCOLOR";
    case 0x4A80006Bu: return "QXSM_PARTICLE_GRYALPHA";
    case 0x4A80006Cu: return "QXSM_ENVCUBESNOWPARTICLE";
    case 0x4A80006Du: return "QXSM_ENVCUBERAINPARTICLE";
    case 0x4A80006Eu: return "QXSM_WATER_SIMPLE";
    case 0x4A80006Fu: return "QXSM_WATER_SIMPLE_Vc";
    case 0x4A800070u: return "QXSM_WATER_STENCIL";
    case 0x4A800071u: return "QXSM_WATER_STENCIL_Vc";
    case 0x4A801873u: return "QXSM_SKY_SUNGLARE";
    case 0x4A801874u: return "QXSM_BLOOD_SPLATTER_FLARE";
    case 0x4A801875u: return "QXSM_BLOOD_SPLATTER";
    case 0x4A801876u: return "QXSM_TILE";
    default: return "???";
  }
}

// --- Textures ----------------------------------------------------------------

void QXShaderManager::GetTexture(const char* path, bool demand, NiPointer<NiTexture>& out, bool requireMipmaps,
                                 int32_t kind) {
  if (path == nullptr) {
    ReportError("TEXTURE ERROR : QXShaderManager::GetTexture() was passed a NULL string.");
    out = nullptr;
    return;
  }
  // The markers of missing and "no normal" textures.
  if (path[0] == '\b' && (std::strncmp(path, "\bERR", 4) == 0 || std::strncmp(path, "\bNOR", 4) == 0)) {
    // A marker path begins with a backspace character, so testing that byte first spares ordinary
    // paths the two string comparisons. Both markers get the same texture, which is null if the
    // default normal map has not been made.
    out = FindDefault("QXShader_DefNormalMap")->m_texture;
    return;
  }
  if (!demand) {
    // A miss clears out, so that a caller who reuses a pointer does not go on drawing with the
    // texture it held before.
    if (!QXTextureDB::FindTexture(path, out)) out = nullptr;
    return;
  }
  // A demand by path: a file the database has no entry for yet is found in the data folder.
  // Kind 1 is an environment map, a cube map whatever its name.
  if (QXTextureDB::DemandTexture(path, out, true, kind == 1, static_cast<uint32_t>(kind), false) == 1) return;
  // Reached when the demand returned something other than 1; for 1 the texture is taken without
  // this check. The level count comes from the renderer data, so a texture that has none yet
  // passes unchecked. One level or fewer means there is no mip chain, and the texture is refused
  // with a warning.
  if (requireMipmaps && out != nullptr) {
    NiTexture::RendererData* data = out->GetRendererData();
    if (data != nullptr && data->GetMipmapLevels() <= 1) {
      auto* source = NiDynamicCast<NiSourceTexture>(static_cast<NiTexture*>(out));
      PrintWarning("TEXTURES: texture does not contain mipmaps & will not be used : %s",
                   source != nullptr ? source->GetFilename().c_str() : "NOTASOURCETEXTURE");
      out = nullptr;
    }
  }
}

NiTexture* QXShaderManager::GetDefaultTexture(const char* name) {
  // Null stands both for an unknown name and for a default that has not been made, so callers have
  // to test the result.
  DefaultTexture* entry = name != nullptr ? FindDefault(name) : nullptr;
  return entry != nullptr ? static_cast<NiTexture*>(entry->m_texture) : nullptr;
}

bool QXShaderManager::IsINTZSupported() { return S().m_intzSupported; }

NiTexture* QXShaderManager::GetINTZDepthTexture(uint32_t width, uint32_t height) {
  State& s = S();
  // Without support this returns the cached pointer as it stands, normally null. The size matters
  // just for the call that creates the texture: later calls may pass zeros, as GetDepthTexture
  // does, and a different size does not resize it.
  if (!s.m_intzSupported || s.m_intz != nullptr) return s.m_intz;
  if (width == 0 || height == 0) {
    QX_REPORT("The first time GetINTZDepthTexture a width and height must be supplied.");
    return nullptr;
  }
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  IDirect3DTexture9* texture = nullptr;
  // A depth-stencil texture has to live in the default pool, whose resources do not survive a
  // device reset. That is why Reinitialize drops the cached texture and leaves it to be created
  // again.
  if (device == nullptr || FAILED(device->CreateTexture(width, height, 1, D3DUSAGE_DEPTHSTENCIL,
                                                        static_cast<D3DFORMAT>(kINTZ), D3DPOOL_DEFAULT, &texture,
                                                        nullptr)))
    return nullptr;
  // A 1 x 1 source texture serves as the carrier, and the renderer data set on it below describes
  // the D3D texture with its real size. If no carrier can be made, the D3D texture is released
  // here, because nothing else holds it.
  NiTexture* wrapper = NiSourceTexture::CreateFromPixelData(new NiPixelData(1, 1, NiPixelData::kRGBA32), "INTZ",
                                                            NiTexture::GetDefaultFormatPrefs());
  if (wrapper == nullptr) {
    texture->Release();
    return nullptr;
  }
  wrapper->SetRendererData(new NiDX9TextureData(texture, width, height));
  s.m_intz = wrapper;
  return s.m_intz;
}

NiTexture* QXShaderManager::GetDepthTexture() {
  // The override wins over both other sources and stays until it is set to null.
  if (S().m_depthOverride != nullptr) return S().m_depthOverride;
  if (!S().m_intzSupported) {
    // The scene depth target the image-space manager borrows on first use.
    ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
    QXRenderTargetGroup* depth = manager != nullptr ? manager->GetDepthBuffer() : nullptr;
    return depth != nullptr ? depth->GetTexture() : nullptr;
  }
  // Zeros ask for the texture that exists already. Someone must have called GetINTZDepthTexture
  // with a real size before, and again after a device reset; otherwise this reports and returns
  // null.
  return GetINTZDepthTexture(0, 0);
}

void QXShaderManager::SetDepthTextureOverride(NiTexture* texture) { S().m_depthOverride = texture; }

// --- Geometry preparation ------------------------------------------------------

NiGeometry* QXShaderManager::FindFirstGeometry(NiAVObject* object) {
  if (object == nullptr) return nullptr;
  // The hook runs on each object visited, before its type is looked at, and its result is not used
  // here. The search goes depth first in child order and stops at the first geometry, so siblings
  // after that one do not reach the hook. Empty child slots are covered by the null test above.
  if (S().m_prePrepare != nullptr) S().m_prePrepare(object);
  if (NiGeometry* geometry = object->IsGeometry()) return geometry;
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      if (NiGeometry* found = FindFirstGeometry(node->GetAt(i))) return found;
    }
  }
  return nullptr;
}

void QXShaderManager::SetExternalEmittanceOnSubtree(NiAVObject* object, const float* colour) {
  ForEachGeometry(object, [colour](NiGeometry* geometry) {
    // A lighting property points at the colour (its own copy freed); an effect property stores it.
    if (auto* lighting = NiDynamicCast<QXLightingShaderProperty>(geometry->GetShaderProperty())) {
      if (lighting->GetFlag(29)) lighting->SetExternalEmitColor(colour);
      // A geometry with a lighting property is finished here whether or not flag 29 is set, since
      // the same property need not be tried as an effect one.
      return;
    }
    auto* effect = NiDynamicCast<QXEffectShaderProperty>(geometry->GetShaderProperty());
    if (effect != nullptr && effect->GetFlag(29)) effect->SetExternalEmittance(colour);
  });
}

void QXShaderManager::PrepareObject(NiAVObject* object, uint32_t flags, uint32_t extra) {
  if (object == nullptr) {
    QX_REPORT("PrepareObject called on NULL pointer");
    return;
  }
  const int32_t hookResult = S().m_prePrepare != nullptr ? S().m_prePrepare(object) : 0;
  // The fade node at or above the object.
  QXFadeNode* fadeNode = FindFadeNodeAbove(object);
  // Every geometry below.
  const bool noShaderData = (flags & 0x1) != 0;
  // The low 8 bits of extra are kept and later ORed into the geometry data's render flags: 0x102
  // adds 0x02.
  const uint8_t dataFlags = static_cast<uint8_t>(extra);
  ForEachGeometry(object, [&](NiGeometry* geometry) {
    PrepareGeometry(geometry, fadeNode, hookResult, noShaderData, dataFlags);
    // Registration follows preparation because PrepareGeometry may give the geometry its first
    // property or replace the one it has, and flag 62 has to be tested on the final one.
    RegisterEffectLit(geometry);
  });
  // The object's own flags tell whether anything below receives or casts shadows.
  QXShaderUtil::UpdateShadowFlags(object);
}

void QXShaderManager::PrepareGeometry(NiGeometry* geometry, QXFadeNode* fadeNode, int32_t, bool noShaderData,
                                      uint8_t dataFlags) {
  if (geometry == nullptr) return;
  // A geometry without a shader property gets the default effect property.
  auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty());
  if (property == nullptr) {
    const uint32_t depthFlags[2] = {31, 32};
    QXShaderProperty* created = QXEffectShaderProperty::CreateDefault(depthFlags, 2);
    geometry->SetShaderProperty(created);
    // Reading the property back from the geometry confirms that one was made and taken and that it
    // is of the expected kind. If not, the geometry is named in the error and left as it is.
    property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty());
    if (property == nullptr) {
      char message[1001];
      std::snprintf(message, sizeof(message), "ERROR: %s does not have a shader property. ",
                    geometry->GetName().Exists() ? geometry->GetName().c_str() : "");
      ReportError(message);
      return;
    }
    geometry->SetFlags(geometry->GetFlags() | 0x1);
  }
  // A replacement.
  if (QXShaderProperty* replacement = property->GetReplacementProperty(geometry, 0, true)) {
    // Setting the replacement makes the geometry let go of the old property, possibly its last
    // reference, so the local pointer is moved to the new one before further use.
    geometry->SetShaderProperty(replacement);
    property = replacement;
  }
  const int32_t index = property->GetShaderTableIndex();
  // Slot 0 is refused along with indices outside the table. A valid index whose slot is empty
  // passes: the geometry still gets its property set-up and render flags, and just the vertex
  // declaration is left out.
  if (index < 1 || index >= kShaderTableSize) {
    QX_REPORT("Trying to prepare a geometry with a bad shader property.");
    return;
  }
  property->SetupGeometry(geometry);
  // Just the shared default fade node is replaced. A property that was given another one earlier
  // keeps it when its object is prepared again.
  if (property->GetFadeNode() == QXFadeNode::GetDefault() && fadeNode != nullptr) property->SetFadeNode(fadeNode);
  // The geometry data's render flags.
  QXShader* shader = S().m_shaders[index];
  NiGeometryData* data = geometry->GetModelData();
  if (data != nullptr) {
    // Flags are added and none are taken away, so preparing a geometry twice is harmless to them.
    // Starting from 0 with no dataFlags, an effect geometry ends at 0x33 | 4 | 8 = 0x3F, and one
    // of another shader with flag 10 set ends at 0x3B.
    uint8_t renderFlags = data->GetRenderFlags() | dataFlags | 0x33;
    if (index == kEffectShader) renderFlags |= 4;
    if (index == kEffectShader || property->GetFlag(10)) renderFlags |= 8;
    data->SetRenderFlags(renderFlags);
  }
  // The shader's vertex declaration, recorded for the geometry.
  if (noShaderData || shader == nullptr || data == nullptr || data->GetVertexCount() == 0 ||
      NiIsKindOf(&NiParticleSystem::ms_RTTI, geometry))
    return;
  // Reached for geometry that has a shader, model data and vertices and is no particle system,
  // unless bit 0 of PrepareObject's flags was set, as PrepareLoadedModel does for morphing models.
  // Without a declaration or a renderer, nothing is recorded.
  if (IDirect3DVertexDeclaration9* declaration = shader->GetVertexDeclaration(geometry, property)) {
    if (NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer())
      renderer->SetGeometryDeclaration(geometry, declaration, 18, 4);
  }
}

QXTextureManager* QXShaderManager::GetTextureManager() { return s_textureManager; }

// --- Switches and frame values of the render window ------------------------------

namespace {
// These values live outside State, and neither Initialize nor Shutdown resets them; they keep what
// was last set.
bool s_brightLight = false;
uint32_t s_frameParity = 0;
float s_frameTime = 0.0f;
QXShaderManager::FrameTimerCallback s_frameTimerCallback = nullptr;
float s_frameTimers[QXShaderManager::kFrameTimerCount] = {};
}  // namespace

bool QXShaderManager::GetBrightLight() { return s_brightLight; }

void QXShaderManager::GetLeafAnimDampenDistances(float& start, float& end) {
  start = S().m_leafDampenStart;
  end = S().m_leafDampenEnd;
}
void QXShaderManager::SetBrightLight(bool on) { s_brightLight = on; }
const float* QXShaderManager::GetBrightLightColor() {
  // The settings are read again on each call, so a change shows at once. The array belongs to the
  // calling thread and is overwritten by that thread's next call, which also changes what an
  // earlier returned pointer shows.
  static thread_local float s_colour[3];
  s_colour[0] = fBrightLightColorR.GetFloat();
  s_colour[1] = fBrightLightColorG.GetFloat();
  s_colour[2] = fBrightLightColorB.GetFloat();
  return s_colour;
}
uint32_t QXShaderManager::GetFrameParity() { return s_frameParity; }
// Switches between 0 and 1, so calling it once per frame tells odd frames from even ones.
void QXShaderManager::FlipFrameParity() { s_frameParity ^= 1u; }
float QXShaderManager::GetFrameTime() { return s_frameTime; }
void QXShaderManager::SetFrameTime(float seconds) { s_frameTime = seconds; }
void QXShaderManager::SetFrameTimerCallback(FrameTimerCallback callback) { s_frameTimerCallback = callback; }
void QXShaderManager::UpdateFrameTimers() {
  // The callback's values are cached, so GetFrameTimer returns the same number until the next
  // update. Without a callback the timers are set to 0 and do not keep stale values.
  for (uint32_t i = 0; i < kFrameTimerCount; ++i) s_frameTimers[i] = s_frameTimerCallback ? s_frameTimerCallback(i) : 0.0f;
}
float QXShaderManager::GetFrameTimer(uint32_t index) { return index < kFrameTimerCount ? s_frameTimers[index] : 0.0f; }

namespace {
float s_grassWindStrength = 0.0f;
}  // namespace

float QXShaderManager::GetGrassWindStrength() { return s_grassWindStrength; }
void QXShaderManager::SetGrassWindStrength(float strength) { s_grassWindStrength = strength; }
