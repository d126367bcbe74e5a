/*
 * Draws lit geometry: picks a vertex and a pixel program for a technique, stages their constants
 * and textures, and keeps reference counts on the program packages they come from. A draw runs
 * SetupTechnique, SetupMaterial, SetupGeometry, then the restore calls; the later steps read
 * m_uiCurrentTechnique, which SetupTechnique may have reduced to a technique with loaded programs.
 * Constants collect in the shared staging registers until SetupGeometry commits them. Packages
 * take a separate path: RequestPackage counts and queues a key, FlushPackageQueue loads it, and
 * the last ReleasePackage asks for its unload.
 */
#include "QXShader/Shaders/QXLightingShader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiLight.h"
#include "QXCore/QXAssert.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/QXShadowLight.h"
#include "QXShader/QXTextureManager.h"
#include "QXShader/QXVertexShader.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShaderDeclarations.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFace.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFaceTint.h"
#include "QXShader/Shaders/QXLightingShaderMaterialGlowmap.h"
#include "QXShader/Shaders/QXLightingShaderMaterialHair.h"
#include "QXShader/Shaders/QXLightingShaderMaterialLandscape.h"
#include "QXShader/Shaders/QXLightingShaderMaterialEnvmap.h"
#include "QXShader/Shaders/QXLightingShaderMaterialEye.h"
#include "QXShader/Shaders/QXLightingShaderMaterialLODLandscape.h"
#include "QXShader/Shaders/QXLightingShaderMaterialMultiLayerParallax.h"
#include "QXShader/Shaders/QXLightingShaderMaterialParallax.h"
#include "QXShader/Shaders/QXLightingShaderMaterialParallaxOcc.h"
#include "QXShader/Shaders/QXLightingShaderMaterialSnow.h"
#include "QXShader/QXShaderUtil.h"
#include "QXShader/QXFogProperty.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderStaging.h"
#include "QXShader/Shaders/QXSimpleLitPasses.h"
#include "QXShader/Shaders/QXTechniqueNameBuilder.h"

const NiRTTI QXLightingShader::ms_RTTI("QXLightingShader", &QXShader::ms_RTTI);

namespace {

using namespace QXShaderStaging;

// Set by the constructor and cleared by the destructor, so GetShader answers null outside the
// shader's lifetime.
QXLightingShader* s_pShader = nullptr;
bool s_bLandNoise = true;
// Kept per thread: while one thread batches, its requests go to the batch queue without a lock,
// and requests of other threads still take the locked pending queue.
thread_local bool t_bBatching = false;

// The feature is a six-bit number in bits 21 to 26, not a set of flags. 0x2400005 holds feature 18
// with the low bits 0x5; changing a feature means clearing the whole field first.
constexpr uint32_t kFeatureMask = 0x3Fu << 21;
constexpr uint32_t Feature(uint32_t technique) { return (technique >> 21) & 0x3F; }

// Eight entries cover what a three-bit light count can hold. As literals they outlive GetMacros,
// whose list keeps pointers to them.
const char* const kDigits[8] = {"0", "1", "2", "3", "4", "5", "6", "7"};

// The position in this table is the constant's number, shared with kVertexSizes and the
// VertexConstant enum. Inserting a name in the middle shifts the ones after it and breaks both.
const char* const kVertexConstants[QXLightingShader::kVertexConstantCount] = {
    "WorldViewProj", "World",        "Bones",      "EyePosition",  "LandBlendParams",  "TexcoordOffset",
    "TreeParams",    "IndexScale",   "HighDetailRange", "FogParam", "FogNearColor",    "FogFarColor",
    "TextureProj",   "LeftEyeCenter", "RightEyeCenter", "WorldMapOverlayParameters"};
constexpr uint32_t kVertexSizes[QXLightingShader::kVertexConstantCount] = {4, 3, 0, 1, 1, 0, 1, 0,
                                                                           0, 0, 0, 0, 3, 0, 0, 0};
// Numbered by position like the vertex names. The PixelConstant enum skips 8, 13 and 16, which
// have a name here but are not staged by this code, so the gaps must stay.
const char* const kPixelConstants[QXLightingShader::kPixelConstantCount] = {
    "PointLightPosition", "PointLightColor", "DirLightDirection", "DirLightColor", "DirectionalAmbient",
    "AmbientSpecularTintAndFresnelPower", "MaterialData", "EmitColor", "AlphaTestRef", "ShadowLightMaskSelect",
    "VPOSOffset", "ProjectedUVParams", "ProjectedUVParams2", "SplitDistance", "WorldMapOverlayParameters",
    "AmbientColor", "FogColor", "EnvmapData", "ParallaxOccData", "TintColor", "LODTexParams", "SpecularColor",
    "SparkleParams", "MultiLayerParallaxData", "LightingEffectParams"};
const char* const kSamplers[QXLightingShader::kSamplerCount] = {
    "DiffuseSampler", "NormalSampler", "SpecularSampler", "HeightSampler", "EnvSampler", "EnvMaskSampler",
    "GlowSampler", "Facegen0Sampler", "Facegen1Sampler", "SubSurfaceSampler", "LODParentDiffuseSampler",
    "LODParentNormalSampler", "LODNoiseSampler", "VolumetricNoiseSampler", "MultiLayerParallaxSampler",
    "BackLightMaskSampler", "SparkleSampler", "ShadowMaskSampler", "ProjectedNoiseSampler",
    "WorldMapOverlayNormalSampler", "WorldMapOverlayNormalSnowSampler"};

// Constant and sampler numbers used below.
enum VertexConstant : uint32_t {
  kWorldViewProj = 0,
  kWorld = 1,
  kBones = 2,
  kEyePosition = 3,
  kLandBlendParams = 4,
  kTexcoordOffset = 5,
  kTreeParams = 6,
  kHighDetailRange = 8,
  kFogParam = 9,
  kFogNearColor = 10,
  kFogFarColor = 11,
  kTextureProj = 12,
  kLeftEyeCenter = 13,
  kRightEyeCenter = 14,
  kVertexWorldMapOverlayParameters = 15,
};
enum PixelConstant : uint32_t {
  kPointLightPosition = 0,
  kPointLightColor = 1,
  kDirLightDirection = 2,
  kDirLightColor = 3,
  kDirectionalAmbient = 4,
  kAmbientSpecularTintAndFresnelPower = 5,
  kMaterialData = 6,
  kEmitColor = 7,
  kShadowLightMaskSelect = 9,
  kVPOSOffset = 10,
  kProjectedUVParams = 11,
  kProjectedUVParams2 = 12,
  kPixelWorldMapOverlayParameters = 14,
  kAmbientColor = 15,
  kEnvmapData = 17,
  kParallaxOccData = 18,
  kTintColor = 19,
  kLODTexParams = 20,
  kSpecularColor = 21,
  kSparkleParams = 22,
  kMultiLayerParallaxData = 23,
  kLightingEffectParams = 24,
};
// Sampler numbers, not texture stages: SamplerStage translates one into the stage of the current
// programs. Landscape textures are the exception and go to fixed stages in SetupLandscapeTextures.
enum Sampler : uint32_t {
  kDiffuseSampler = 0,
  kNormalSampler = 1,
  kSpecularSampler = 2,
  kHeightSampler = 3,
  kEnvSampler = 4,
  kEnvMaskSampler = 5,
  kGlowSampler = 6,
  kFacegen0Sampler = 7,
  kFacegen1Sampler = 8,
  kSubSurfaceSampler = 9,
  kLODParentDiffuseSampler = 10,
  kLODParentNormalSampler = 11,
  kLODNoiseSampler = 12,
  kMultiLayerParallaxSampler = 14,
  kBackLightMaskSampler = 15,
  kSparkleSampler = 16,
  kShadowMaskSampler = 17,
  kProjectedNoiseSampler = 18,
  kWorldMapOverlayNormalSampler = 19,
  kWorldMapOverlayNormalSnowSampler = 20,
};

constexpr const char* kProjectedNoisePath = "Data\\Textures\\Effects\\ProjectedNoise.dds";
constexpr const char* kSparkleNormalsPath = "Data\\Textures\\Effects\\HighFrequencyNormals.dds";

// Technique bits of the further lighting terms.
constexpr uint32_t kSoftLighting = 0x800;
constexpr uint32_t kRimLighting = 0x1000;
constexpr uint32_t kBackLighting = 0x2000;
constexpr uint32_t kProjectedUV = 0x10000;
constexpr uint32_t kAmbientSpecular = 0x40000;
constexpr uint32_t kWorldMap = 0x80000;

// Technique bits of the deferred shadow terms.
constexpr uint32_t kSunShadow = 0x4000;
constexpr uint32_t kDeferredShadow = 0x8000;
constexpr uint32_t kShadowLightCountMask = 0x380;
// The deferred bit alone is not enough; there must also be a sun shadow or a shadowed point light.
// 0x8000 gives false, while 0xC000 and 0x8080 give true.
constexpr bool ReadsShadowMask(uint32_t technique) {
  return (technique & kDeferredShadow) != 0 && (technique & (kSunShadow | kShadowLightCountMask)) != 0;
}

// The shadow scene node being drawn: the current accumulator's, else the main one.
ShadowSceneNode* CurrentSceneNode() {
  const QXShaderAccumulator* accumulator = QXShaderManager::GetCurrentAccumulator();
  ShadowSceneNode* node = accumulator != nullptr ? accumulator->m_pShadowSceneNode : nullptr;
  return node != nullptr ? node : QXShaderManager::GetShadowSceneNode(0);
}

using namespace QXShaderStaging;

void Bind(uint32_t sampler, NiTexture* texture, uint32_t clampMode) {
  // The stage is checked before the texture, so a null texture is reported only when the sampler
  // has a stage to go to.
  const int32_t stage = SamplerStage(sampler);
  if (stage < 0) return;
  if (texture == nullptr) {
    QX_REPORT("GeometrySetup has a NULL texture pointer.");
    return;
  }
  QXShader::SetSamplerTextureAndClampMode(static_cast<uint32_t>(stage), texture, 16, clampMode);
}

// A texture of the shader manager's on a sampler, with its anisotropy, clamp mode and filter.
void BindManagerTexture(uint32_t sampler, const char* name, uint32_t anisotropy, uint32_t clampMode, uint32_t filter) {
  const int32_t stage = SamplerStage(sampler);
  if (stage < 0) return;
  NiTexture* texture = QXShaderManager::GetDefaultTexture(name);
  if (texture == nullptr) {
    QX_REPORT("GeometrySetup has a NULL texture pointer.");
    return;
  }
  QXShader::SetSamplerTextureAndClampMode(static_cast<uint32_t>(stage), texture, anisotropy, clampMode);
  QXShader::SetSamplerFilterMode(static_cast<uint32_t>(stage), filter);
}


// Two floats of a vertex constant's staged register, from component first (0 or 2).
void StageVertexPair(uint32_t index, uint32_t first, const float values[2]) {
  // Writes half a register and leaves the other half as it was. LandBlendParams depends on this:
  // SetupLandscapeTextures fills x and y per material, and SetupLandBlendCentre fills z and w per
  // geometry. The register check keeps the write inside the staging array.
  const int32_t at = VertexRegister(index);
  if (at < 0 || uint32_t(at) >= QXShader::kVertexStagingRegisters) return;
  float* staged = QXShader::GetVertexStaging() + at * 4 + first;
  staged[0] = values[0];
  staged[1] = values[1];
}

// Uploads the registers the current programs use (bones go with the skin partitions).
void CommitStaged() {
  // The technique goes along because the size of the point-light arrays depends on its light
  // count. Without a shader object it counts as 0.
  const uint32_t technique = QXLightingShader::GetShader() ? QXLightingShader::GetShader()->GetCurrentTechnique() : 0;
  const ConstantTables tables = {QXLightingShader::kVertexConstantCount, &QXLightingShader::GetVertexConstantSize,
                                 static_cast<uint32_t>(kBones), QXLightingShader::kPixelConstantCount,
                                 &QXLightingShader::GetPixelConstantSize, false};
  CommitSpans(tables, technique);
}

}  // namespace

// --- Names, macros, keys ---------------------------------------------------------------

const char* QXLightingShader::GetFeatureName(uint32_t feature) {
  // Feature 12 is the two-character tree word shared with the tree form's type name.
  static constexpr const char* kFeatures[20] = {
      "",       "Envmap",  "Glowmap",   "Parallax", "Facegen", "FacegenRGBTint",         "Hair",
      "ParallaxOcc", "MTLand", "LODLand", "?",      "MultiLayerParallax", "树木", "LODObj", "MultiIndexTriShapeSnow",
      "LODObjHD", "Eye",   "?",         "LODLandNoise", "MTLandLODBlend"};
  return feature < 20 ? kFeatures[feature] : "?";
}

void QXLightingShader::GetTechniqueName(uint32_t technique, char* buffer, size_t size) {
  char start[32];
  std::snprintf(start, sizeof(start), "QXLighting%dSh%d", static_cast<int>((technique >> 4) & 7),
                static_cast<int>((technique >> 7) & 7));
  QXTechniqueNameBuilder name(buffer, size, start);
  struct Part {
    uint32_t m_bit;
    const char* m_name;
  };
  // Parts are appended in table order, which is not bit order: 0x5001 gives Vc, Shd, Rim, although
  // the bit of Rim is below that of Shd.
  static constexpr Part kParts[] = {{0x1, "Vc"},      {0x2, "Sk"},    {0x4, "Msn"},      {0x8, "Pt"},
                                    {0x400, "Spc"},   {0x800, "Sss"}, {0x4000, "Shd"},   {0x8000, "DfSh"},
                                    {0x1000, "Rim"},  {0x2000, "Bk"}, {0x10000, "Projuv"}, {0x40000, "Aspc"},
                                    {0x80000, "Wmap"}, {0x100000, "Msnspu"}};
  for (const Part& part : kParts) {
    if (technique & part.m_bit) name.Append(part.m_name);
  }
  name.Append(GetFeatureName((technique >> 21) & 0x3F));
}

uint32_t QXLightingShader::GetMacros(uint32_t technique, D3DXMACRO* list) {
  // The list needs room for the fullest case: 2 counts, 14 bit macros, 3 feature macros and the
  // closing null pair, 20 entries. Technique 0x411 yields one point light, no shadowed ones, VC
  // and SPECULAR, so the result is 4 and the null pair sits at index 4.
  if (list == nullptr) return 0;
  uint32_t count = 0;
  list[count++] = {"NUM_POINT_LIGHTS", kDigits[(technique >> 4) & 7]};
  list[count++] = {"NUM_POINT_SHADOW_LIGHTS", kDigits[(technique >> 7) & 7]};
  struct Bit {
    uint32_t m_bit;
    const char* m_name;
  };
  static constexpr Bit kBits[] = {{0x1, "VC"},          {0x2, "SKINNED"},         {0x4, "MODELSPACENORMALS"},
                                  {0x8, "PACKED_TANGENT"}, {0x400, "SPECULAR"},   {0x800, "SOFT_LIGHTING"},
                                  {0x4000, "SHADOW_DIR"}, {0x8000, "DEFSHADOW"},  {0x1000, "RIM_LIGHTING"},
                                  {0x2000, "BACK_LIGHTING"}, {0x10000, "PROJECTED_UV"}, {0x20000, "ANISO_LIGHTING"},
                                  {0x40000, "AMBIENT_SPECULAR"}, {0x80000, "WORLD_MAP"}};
  for (const Bit& bit : kBits)
    if (technique & bit.m_bit) list[count++] = {bit.m_name, ""};
  // Rows are indexed by feature. Rows with fewer than three names are filled up with null
  // pointers, which the loop below skips; features 0 and 10 add no macro.
  static const char* const kFeatureMacros[20][3] = {
      {}, {"ENVMAP"}, {"GLOWMAP"}, {"PARALLAX"}, {"FACEGEN"}, {"FACEGEN_RGB_TINT"}, {"HAIR"}, {"PARALLAX_OCC"},
      {"MULTI_TEXTURE", "LANDSCAPE"}, {"LODLANDSCAPE"}, {}, {"MULTI_LAYER_PARALLAX", "ENVMAP"}, {"TREE_ANIM"},
      {"LODOBJECTS"}, {"MULTI_INDEX", "SPARKLE"}, {"LODOBJECTSHD"}, {"EYE"}, {"CLOUD", "INSTANCED"},
      {"LODLANDSCAPE", "LODLANDNOISE"}, {"MULTI_TEXTURE", "LANDSCAPE", "LOD_LAND_BLEND"}};
  const uint32_t feature = Feature(technique);
  if (feature < 20)
    for (const char* macro : kFeatureMacros[feature])
      if (macro != nullptr) list[count++] = {macro, ""};
  list[count] = {nullptr, nullptr};
  return count;
}

uint32_t QXLightingShader::GetVertexKey(uint32_t technique) {
  // Reduces a technique to what tells vertex programs apart, so that many techniques share one.
  // The mask keeps bits 0 to 3, projected UV and world map; one or more point lights become the
  // single bit 0x10, and specular, rim or ambient specular become 0x400. Technique 0x1231, with
  // three lights and rim lighting, gives 0x411.
  uint32_t key = technique & 0x9000Fu;
  if (technique & 0x70u) key += 0x10;
  if (technique & (0x400u | 0x1000u | 0x40000u)) key |= 0x400;
  return key | (technique & kFeatureMask);
}

uint32_t QXLightingShader::GetPixelKey(uint32_t technique) {
  uint32_t key = technique;
  // Bit 0x100000 is replaced by the skinned and model-space-normal bits together, so 0x100400 ends
  // as 0x407. Otherwise the skinned bit counts only beside model-space normals: 0x402 becomes
  // 0x401, but 0x406 becomes 0x407.
  if (key & 0x100000u) {
    key = (key & ~0x100000u) | 0x2u | 0x4u;
  } else if ((key & 0x4u) == 0) {
    key &= ~0x2u;
  }
  // The packed-tangent bit is dropped and the vertex-colour bit set for each pixel key, so
  // techniques that differ only in these share a pixel program.
  return (key & ~0x8u) | 0x1u;
}

void QXLightingShader::FormatPackageFileName(uint32_t packageKey, char* buffer, size_t size) {
  // The key is written in upper-case hexadecimal without padding: 0x1200005 becomes
  // "P1200005.fxp". The name must match the package file exactly.
  if (buffer != nullptr && size > 0) std::snprintf(buffer, size, "P%X.fxp", packageKey);
}

const char* QXLightingShader::GetVertexConstantName(uint32_t index) {
  return index < kVertexConstantCount ? kVertexConstants[index]
                                      : "Add-your-constant-to-QXLightingShaderVertexConstants::GetString()";
}
const char* QXLightingShader::GetPixelConstantName(uint32_t index) {
  return index < kPixelConstantCount ? kPixelConstants[index]
                                     : "Add-your-constant-to-QXLightingShaderPixelConstants::GetString()";
}
const char* QXLightingShader::GetSamplerName(uint32_t index) {
  return index < kSamplerCount ? kSamplers[index] : "Add-your-texture-to-QXLightingShaderTextures::GetString";
}
uint32_t QXLightingShader::GetVertexConstantSize(uint32_t index) {
  return index < kVertexConstantCount ? kVertexSizes[index] : 0;
}
uint32_t QXLightingShader::GetPixelConstantSize(uint32_t index, uint32_t technique) {
  // The two point-light arrays take one register per point light, so technique 0x30 gives 3 and a
  // technique without point lights gives 0. Directional ambient below takes three, one row per
  // colour channel.
  if (index <= 1) return (technique >> 4) & 7;
  if (index == 4) return 3;
  if (index == 5 || index >= 14) return 0;
  return 1;
}

// --- The shader ------------------------------------------------------------------------

QXLightingShader::QXLightingShader() : QXShader(kShaderType) {
  m_kPackageCounts.reserve(256);
  m_pDeclarations = std::make_unique<QXLightingShaderDeclarations>();
  // Registered last, once the declarations exist, since CommitStaged and other callers reach the
  // shader through GetShader.
  s_pShader = this;
}

QXLightingShader::~QXLightingShader() {
  // The maps go with the shader: nothing is left queued for them.
  m_pDeclarations->ReleaseAll();
  m_kPackageCounts.clear();
  // The check keeps the registration of another shader object that was constructed after this one.
  if (s_pShader == this) s_pShader = nullptr;
}

void QXLightingShader::ReleaseAll() {
  m_pDeclarations->ReleaseAll();
  // Drops one reference from each listed key. A key that is not counted is passed over by
  // ReleasePackage, and a package with further references stays loaded.
  for (uint32_t key : {0x1u, 0x401u, 0x5u, 0x7u, 0x10001u, 0x1200005u, 0x1000001u, 0x2600001u, 0x1280005u, 0x2480005u,
                       0x1A80001u, 0x1A90001u, 0x1E80001u, 0x1E90001u})
    ReleasePackage(key);
}

QXLightingShader* QXLightingShader::GetShader() { return s_pShader; }

void QXLightingShader::SetLandNoise(bool on) { s_bLandNoise = on; }
bool QXLightingShader::GetLandNoise() { return s_bLandNoise; }

bool QXLightingShader::IsTechniqueAvailable(uint32_t technique) {
  QXVertexShader* vertex = nullptr;
  QXPixelShader* pixel = nullptr;
  // Both programs must be in their maps. The pointers found are thrown away; BeginTechnique is
  // given the keys again.
  return GetVertexShaders().Find(GetVertexKey(technique), vertex) && GetPixelShaders().Find(GetPixelKey(technique), pixel);
}

uint32_t QXLightingShader::FindBestTechnique(uint32_t technique) {
  // Lighting terms to give up, tried in this order. Each mask is taken from the starting
  // technique, not from the previous attempt. If 0x3C01 is wanted and only 0x401 is loaded, the
  // attempts are 0x3C01, 0x3401, 0x2C01, 0x1C01 and then 0x401, the fifth lookup.
  static constexpr uint32_t kMasks[] = {0x800, 0x1000, 0x2000, 0x3800, 0x20000, 0x400, 0x40000, 0x40400, 0x3C00, 0x23C00};
  uint32_t last = technique;
  auto search = [&](uint32_t from) {
    last = from;
    if (IsTechniqueAvailable(from)) return true;
    for (uint32_t mask : kMasks) {
      last = from & ~mask;
      if (IsTechniqueAvailable(last)) return true;
    }
    return false;
  };
  if (search(technique)) return last;
  // Feature 14 is not exchanged for a plain technique: the request goes back unchanged, and
  // SetupTechnique depends on BeginTechnique to accept or refuse it.
  if (Feature(technique) == 14) return technique;
  // The second round drops the feature and tries the same masks. Its answer is not needed: last
  // then holds either the match or the final attempt, so a returned technique is not proof that
  // its programs exist.
  search(technique & ~kFeatureMask);
  return last;
}

bool QXLightingShader::SetupTechnique(uint32_t techniqueID) {
  uint32_t technique = techniqueID - kFirstTechnique;
  // An ID below the first technique wraps around in the unsigned subtraction above, which is why
  // the ID itself is compared as well.
  if (techniqueID < kFirstTechnique || technique >= kTechniqueLimit) {
    QX_REPORT("Bad technique id in lighting shader.");
    return false;
  }
  // With land noise off, feature 18 is drawn as feature 9: 0x2400005 becomes 0x1200005. This must
  // come before the search for programs, which works on the final feature.
  if (Feature(technique) == 18 && !s_bLandNoise) technique = (technique & ~kFeatureMask) | (9u << 21);
  // The reduced technique is used only when programs are not compiled on demand; otherwise the
  // exact one is kept.
  if (!IsCompileOnDemand()) technique = FindBestTechnique(technique);
  // Has to come before the staging and sampler calls below, which look up registers and stages in
  // the current programs. On failure the method leaves with m_uiCurrentTechnique still at its
  // former value.
  if (!BeginTechnique(GetVertexKey(technique), GetPixelKey(technique))) return false;
  // The reduced technique is what the material, geometry and restore steps test, so their
  // constants fit the programs really in use and not the ID that was asked for.
  m_uiCurrentTechnique = technique;
  // Filters, and the declaration of the attribute bits.
  Filter(kDiffuseSampler, 6);
  Filter(kNormalSampler, 6);
  const uint32_t feature = Feature(technique);
  if (feature == 2) Filter(kGlowSampler, 6);
  if (feature == 3 || feature == 7) Filter(kHeightSampler, 6);
  if (feature == 4)
    for (uint32_t sampler : {kFacegen0Sampler, kFacegen1Sampler, kSubSurfaceSampler}) Filter(sampler, 6);
  if (feature == 9 || feature == 18) {
    // Replaces the filter 6 set for the same two samplers above, so the order matters.
    Filter(kDiffuseSampler, 1);
    Filter(kNormalSampler, 1);
    // The fully detailed land around the camera, relative to the camera offset.
    float range[4];
    QXShaderManager::GetHighDetailRange(range);
    const NiPoint3 offset = NiDX9Renderer::GetCameraOffset();
    // The x and y of the range are moved by the camera offset, as the world matrices are: a centre
    // at 4096 with an offset of 4000 is staged as 96. Without this the range would drift away from
    // the land.
    const float values[4] = {range[0] - offset.x, range[1] - offset.y, range[2] - 15.0f, range[3] - 15.0f};
    StageVertex(kHighDetailRange, values, 1);
  }
  if (feature == 11)
    for (uint32_t sampler : {kEnvSampler, kEnvMaskSampler, kMultiLayerParallaxSampler}) Filter(sampler, 6);
  if (feature == 14) BindManagerTexture(kSparkleSampler, kSparkleNormalsPath, 1, 3, 0);
  if (feature == 16)
    for (uint32_t sampler : {kEnvSampler, kEnvMaskSampler}) Filter(sampler, 6);
  if (feature == 8 || feature == 19) {
    // Every stage starts from the black default height map, wrapped, so a
    // layer the land lacks shows nothing left from another draw.
    NiTexture* black = QXShaderManager::GetDefaultTexture("QXShader_DefHeightMap");
    for (uint32_t stage = 0; stage < 16; ++stage) {
      if (black != nullptr) SetSamplerTextureAndClampMode(stage, black, 16, 3);
      SetSamplerFilterMode(stage, 6);
    }
    // After the loop on purpose, since the loop sets filter 6 on all sixteen stages, the noise
    // sampler's among them.
    Filter(kLODNoiseSampler, 1);
    m_iCurrentDeclaration = QXLightingShaderDeclarations::kLandscape;
  } else if (feature == 16) {
    m_iCurrentDeclaration = QXLightingShaderDeclarations::kEye;
  } else {
    // Declarations are numbered by twice the four low technique bits: 0x7 gives 14.
    // GetVertexDeclaration computes the same number from property flags, so the two must be
    // changed together.
    m_iCurrentDeclaration = static_cast<int32_t>(2 * (technique & 0xF));
  }
  // Skinned vertices come in world space.
  if (technique & 0x2) StageColumns(kWorldViewProj, ViewProjection(), 4);
  if (technique & kWorldMap) SetupWorldMapOverlay();
  // Staged for each technique, with or without a fog. GetFogConstants then returns its default
  // set, which overwrites the values of an earlier scene node.
  const FogConstants fog = GetFogConstants();
  StageVertex(kFogParam, fog.m_afParam, 1);
  StageVertex(kFogNearColor, fog.m_afNearColor, 1);
  StageVertex(kFogFarColor, fog.m_afFarColor, 1);
  if (ReadsShadowMask(technique)) SetupShadowMask();
  return true;
}

QXLightingShader::FogConstants QXLightingShader::GetFogConstants() {
  FogConstants fog;
  ShadowSceneNode* node = CurrentSceneNode();
  const QXFogProperty* property = node != nullptr ? node->GetFogProperty() : nullptr;
  if (property == nullptr) return fog;
  const NiColor& nearColour = property->GetFogColor();
  const NiColor& farColour = property->GetFarColor();
  // The fourth component of the near colour is not an alpha: it carries the shader manager's
  // colour range.
  const float nearColourValues[4] = {nearColour.r, nearColour.g, nearColour.b, QXShaderManager::GetColorRange()};
  std::copy(nearColourValues, nearColourValues + 4, fog.m_afNearColor);
  fog.m_afFarColor[0] = farColour.r;
  fog.m_afFarColor[1] = farColour.g;
  fog.m_afFarColor[2] = farColour.b;
  const float start = property->GetStartDistance(), end = property->GetEndDistance();
  // Start and end both zero means no distance fog: the colours are filled in, but the parameters
  // keep their defaults.
  if (start == 0.0f && end == 0.0f) return fog;
  // A fog whose end is not past its start is a wall at its start.
  const float range = end > start ? end - start : 1e-4f;
  // Arranged so that distance * y - x runs from 0 at the start to 1 at the end. A fog from 1000 to
  // 5000 gives x = 0.25 and y = 0.00025, and a distance of 3000 gives 0.5.
  const float param[4] = {start / range, 1.0f / range, property->GetFactor(0), property->GetFactor(1)};
  std::copy(param, param + 4, fog.m_afParam);
  return fog;
}

void QXLightingShader::RestoreTechnique(uint32_t) {
  // The stage is looked up before EndTechnique, while the technique's programs are current. Taking
  // the mask off matters because Direct3D 9 does not allow a texture to be sampled while it is the
  // render target.
  if (m_uiCurrentTechnique & kDeferredShadow) {
    const int32_t stage = SamplerStage(kShadowMaskSampler);
    if (stage >= 0) SetSamplerTexture(static_cast<uint32_t>(stage), nullptr, 1);
  }
  EndTechnique();
}

void QXLightingShader::SetupMaterial(const QXShaderMaterial* material) {
  // The type check is what permits the static cast below. The feature blocks still use
  // dynamic_cast, because the material's class need not match the feature of the technique; a
  // mismatch skips that block's textures and constants.
  if (material == nullptr || material->GetType() != 2) return;
  const auto* lighting = static_cast<const QXLightingShaderMaterial*>(material);
  // The current texture-coordinate pair.
  const float texcoord[4] = {lighting->m_fCurrentOffsetU, lighting->m_fCurrentOffsetV, lighting->m_fCurrentScaleU,
                             lighting->m_fCurrentScaleV};
  StageVertex(kTexcoordOffset, texcoord, 1);
  // Specular.
  if (m_uiCurrentTechnique & 0x400) {
    // The scale goes into the three colour components only; the power in w is passed unscaled.
    const float scale = lighting->m_fSpecularColorScale;
    const float specular[4] = {lighting->m_afSpecularColor[0] * scale, lighting->m_afSpecularColor[1] * scale,
                               lighting->m_afSpecularColor[2] * scale, lighting->m_fSpecularPower};
    StagePixel(kSpecularColor, specular, 1);
    // The separate specular map is bound only with model-space normals or bit 0x100000. It is the
    // material's fourth texture, which back lighting further down also reads as its mask.
    if (m_uiCurrentTechnique & (0x4 | 0x100000)) {
      Bind(kSpecularSampler, lighting->m_spFourthTexture, lighting->m_uiClampMode);
      Filter(kSpecularSampler, 6);
    }
  }
  // The ambient's specular tint and fresnel power.
  if (m_uiCurrentTechnique & kAmbientSpecular) {
    const QXShaderManager::DirectionalAmbient& ambient = QXShaderManager::GetDirectionalAmbient();
    const float tint[4] = {ambient.m_afSpecularTint[0], ambient.m_afSpecularTint[1], ambient.m_afSpecularTint[2],
                           ambient.m_fPower};
    StagePixel(kAmbientSpecularTintAndFresnelPower, tint, 1);
  }
  // The feature's own textures and constants.
  const uint32_t feature = Feature(m_uiCurrentTechnique);
  if (feature == 2) {
    if (const auto* glow = dynamic_cast<const QXLightingShaderMaterialGlowmap*>(lighting))
      Bind(kGlowSampler, glow->m_spGlowMap, lighting->m_uiClampMode);
  }
  if (feature == 4) {
    if (const auto* face = dynamic_cast<const QXLightingShaderMaterialFace*>(lighting)) {
      Bind(kFacegen0Sampler, face->m_spTintTexture, lighting->m_uiClampMode);
      Bind(kFacegen1Sampler, face->m_spDetailTexture, lighting->m_uiClampMode);
      Bind(kSubSurfaceSampler, face->m_spSubSurfaceTintTexture, lighting->m_uiClampMode);
    }
  }
  if (feature == 1 || feature == 11 || feature == 16) {
    if (const auto* envmap = dynamic_cast<const QXLightingShaderMaterialEnvmap*>(lighting))
      SetupEnvironment(*envmap, lighting->m_uiClampMode);
  }
  if (feature == 3) {
    if (const auto* parallax = dynamic_cast<const QXLightingShaderMaterialParallax*>(lighting))
      Bind(kHeightSampler, parallax->m_spHeightMap, lighting->m_uiClampMode);
  }
  if (feature == 7) {
    if (const auto* occlusion = dynamic_cast<const QXLightingShaderMaterialParallaxOcc*>(lighting)) {
      Bind(kHeightSampler, occlusion->m_spHeightMap, lighting->m_uiClampMode);
      const float data[4] = {occlusion->m_fScale, occlusion->m_fMaxPasses, 0.0f, 0.0f};
      StagePixel(kParallaxOccData, data, 1);
    }
  }
  if (feature == 9 || feature == 18) {
    if (const auto* lod = dynamic_cast<const QXLightingShaderMaterialLODLandscape*>(lighting)) {
      // The blend switch sits in z as 1 or 0, which pushes the third stored value to w.
      // SetupLandscapeTextures packs the same constant in the same way, so a change here belongs
      // there too.
      const float params[4] = {lod->m_afLODValues[0], lod->m_afLODValues[1],
                               QXShaderManager::GetBlendTerrainLODTextures() ? 1.0f : 0.0f,
                               lod->m_afLODValues[2]};
      StagePixel(kLODTexParams, params, 1);
      // A block without a parent is normal, so the test keeps Bind from reporting a null texture.
      if (lod->m_spParentDiffuse != nullptr) {
        Bind(kLODParentDiffuseSampler, lod->m_spParentDiffuse, lighting->m_uiClampMode);
        Bind(kLODParentNormalSampler, lod->m_spParentNormal, lighting->m_uiClampMode);
      }
      // The noise is bound with clamp mode 3 whatever the material's own mode, and its filter is
      // set again along with the texture.
      if (feature == 18 && lod->m_spNoiseTexture != nullptr) {
        Bind(kLODNoiseSampler, lod->m_spNoiseTexture, 3);
        Filter(kLODNoiseSampler, 1);
      }
    }
  }
  if (feature == 11) {
    if (const auto* layers = dynamic_cast<const QXLightingShaderMaterialMultiLayerParallax*>(lighting)) {
      Bind(kMultiLayerParallaxSampler, layers->m_spLayerTexture, lighting->m_uiClampMode);
      const float data[4] = {layers->m_fLayerThickness, layers->m_fRefractionScale, layers->m_fInnerLayerUScale,
                             layers->m_fInnerLayerVScale};
      StagePixel(kMultiLayerParallaxData, data, 1);
      SetupEnvironment(layers->m_spEnvironmentMap, layers->m_spEnvironmentMask, layers->m_fEnvironmentScale,
                       lighting->m_uiClampMode);
    }
  }
  if (feature == 14) {
    if (const auto* snow = dynamic_cast<const QXLightingShaderMaterialSnow*>(lighting))
      StagePixel(kSparkleParams, snow->m_afSparkleParams, 1);
  }
  if (feature == 16) {
    if (const auto* eye = dynamic_cast<const QXLightingShaderMaterialEye*>(lighting)) {
      const float left[4] = {eye->m_afLeftEyeCenter[0], eye->m_afLeftEyeCenter[1], eye->m_afLeftEyeCenter[2], 1.0f};
      const float right[4] = {eye->m_afRightEyeCenter[0], eye->m_afRightEyeCenter[1], eye->m_afRightEyeCenter[2],
                              1.0f};
      StageVertex(kLeftEyeCenter, left, 1);
      StageVertex(kRightEyeCenter, right, 1);
    }
  }
  if (feature == 5 || feature == 6) {
    // Face tint and hair are separate classes with a colour each, so both are tried. If the
    // material is neither, the tint is 1, 1, 1.
    const float* tint = nullptr;
    if (const auto* face = dynamic_cast<const QXLightingShaderMaterialFaceTint*>(lighting)) tint = face->m_afTintColor;
    if (const auto* hair = dynamic_cast<const QXLightingShaderMaterialHair*>(lighting)) tint = hair->m_afTintColor;
    const float colour[4] = {tint ? tint[0] : 1.0f, tint ? tint[1] : 1.0f, tint ? tint[2] : 1.0f, 1.0f};
    StagePixel(kTintColor, colour, 1);
  }
  // Soft, rim and back lighting.
  if (m_uiCurrentTechnique & (kSoftLighting | kRimLighting)) {
    // Soft and rim lighting share one texture and one constant, rolloff in x and rim power in y,
    // so either bit stages both. This runs after the face block: with feature 4 the third texture
    // replaces the sub-surface tint on the same sampler.
    Bind(kSubSurfaceSampler, lighting->m_spThirdTexture, lighting->m_uiClampMode);
    const float params[4] = {lighting->m_fSubSurfaceRolloff, lighting->m_fRimLightPower, 0.0f, 0.0f};
    StagePixel(kLightingEffectParams, params, 1);
  }
  if (m_uiCurrentTechnique & kBackLighting)
    Bind(kBackLightMaskSampler, lighting->m_spFourthTexture, lighting->m_uiClampMode);
  // The diffuse and normal maps (the landscape's on its fixed stages).
  if (feature == 8 || feature == 19) {
    SetupLandscapeTextures(*lighting);
  } else {
    Bind(kDiffuseSampler, lighting->m_spDiffuseTexture, lighting->m_uiClampMode);
    Bind(kNormalSampler, lighting->m_spNormalTexture, lighting->m_uiClampMode);
  }
}

void QXLightingShader::SetupEnvironment(const QXLightingShaderMaterialEnvmap& material, uint32_t clampMode) {
  SetupEnvironment(material.m_spEnvironmentMap, material.m_spEnvironmentMask, material.m_fEnvironmentScale, clampMode);
}

void QXLightingShader::SetupEnvironment(NiTexture* map, NiTexture* mask, float scale, uint32_t clampMode) {
  Bind(kEnvSampler, map, clampMode);
  // Bind reports a null texture, so a missing mask is replaced by the default normal map. The
  // second component of EnvmapData is then 0, which tells the program that the mask is not a real
  // one.
  Bind(kEnvMaskSampler, mask != nullptr ? mask : QXShaderManager::GetDefaultTexture("QXShader_DefNormalMap"), clampMode);
  const float data[4] = {scale, mask != nullptr ? 1.0f : 0.0f, 0.0f, 0.0f};
  StagePixel(kEnvmapData, data, 1);
}

void QXLightingShader::SetupLandscapeTextures(const QXLightingShaderMaterial& material) {
  // Fixed stages: base diffuse 0, base normal 7, layer k's pair k + 1 and
  // k + 8, the blend texture 14 (clamped).
  auto bindStage = [](uint32_t stage, NiTexture* texture, uint32_t clampMode) {
    // A missing texture is skipped without a report: the stage keeps the black default that
    // SetupTechnique put there for features 8 and 19.
    if (texture == nullptr) return;
    SetSamplerTextureAndClampMode(stage, texture, 16, clampMode);
  };
  if (material.m_spDiffuseTexture == nullptr) QX_REPORT("GeometrySetup has a NULL texture pointer.");
  bindStage(0, material.m_spDiffuseTexture, 3);
  bindStage(7, material.m_spNormalTexture, 3);
  const auto* land = dynamic_cast<const QXLightingShaderMaterialLandscape*>(&material);
  // A material of another class gets the base pair only, and the blend and LOD constants are not
  // staged for it.
  if (land == nullptr) return;
  // The limit protects the two layer arrays. With three layers the diffuse maps go to stages 1 to
  // 3 and the normal maps to stages 8 to 10.
  const uint32_t layers = std::min(land->m_uiLayerCount, QXLightingShaderMaterialLandscape::kLayerCount);
  for (uint32_t k = 0; k < layers; ++k) {
    bindStage(k + 1, land->m_aspDiffuseLayers[k], 3);
    bindStage(k + 8, land->m_aspNormalLayers[k], 3);
  }
  // Stage 14 holds the deferred shadow mask when the technique reads it.
  if (!ReadsShadowMask(m_uiCurrentTechnique)) bindStage(14, land->m_spBlendTexture, 0);
  // The quad's corner in the LOD texture; the step across that texture, the
  // blend's start, the switch and the blend's length (the land code's values).
  StageVertexPair(kLandBlendParams, 0, land->m_afBlendValues);
  const float params[4] = {land->m_afLODValues[0], land->m_afLODValues[1],
                           QXShaderManager::GetBlendTerrainLODTextures() ? 1.0f : 0.0f, land->m_afLODValues[2]};
  StagePixel(kLODTexParams, params, 1);
  if (land->m_spNoiseTexture != nullptr) Bind(kLODNoiseSampler, land->m_spNoiseTexture, material.m_uiClampMode);
}

void QXLightingShader::SetupLandBlendCentre(const NiTransform& world) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  // Without a renderer the z and w of LandBlendParams are left as they were staged before.
  if (renderer == nullptr) return;
  const NiDX9Renderer::LandBlend& blend = renderer->GetLandBlend();
  const NiCamera* camera = QXShaderManager::GetCurrentCamera();
  // The camera's height decides the blend; without a current camera the height of the camera
  // offset stands in.
  const float height = camera != nullptr ? camera->GetWorldLocation().z : NiDX9Renderer::GetCameraOffset().z;
  // How far the centre has moved from near to far, held within 0 and 1. With a start of 1000 and a
  // range of 2000 a height of 6000 gives 5000 / 10000 = 0.5, halfway. A range of zero or less
  // gives 0 and avoids the division.
  const float along =
      blend.m_fRange > 0.0f ? std::clamp((height - blend.m_fStart) / (5.0f * blend.m_fRange), 0.0f, 1.0f) : 0.0f;
  // The land's own translation is taken off, so the centre is relative to the origin of the
  // geometry being drawn and has to be staged again for each one.
  const float centre[2] = {
      blend.m_afNearCentre[0] + (blend.m_afFarCentre[0] - blend.m_afNearCentre[0]) * along - world.m_Translate.x,
      blend.m_afNearCentre[1] + (blend.m_afFarCentre[1] - blend.m_afNearCentre[1]) * along - world.m_Translate.y};
  StageVertexPair(kLandBlendParams, 2, centre);
}

void QXLightingShader::SetupGeometry(QXRenderPass* pass) {
  if (pass == nullptr || pass->m_pGeometry == nullptr) return;
  NiGeometry* geometry = pass->m_pGeometry;
  // Null when the pass carries another kind of property. The code below then uses 1 for alpha and
  // fades and leaves the depth states alone.
  auto* property = NiDynamicCast<QXLightingShaderProperty>(pass->m_pShaderProperty);
  const uint32_t technique = m_uiCurrentTechnique;
  const uint32_t feature = Feature(technique);
  // Lighting in model space unless skinned or reflecting.
  const bool modelSpace = (technique & 0x2) == 0 && feature != 1 && feature != 11 && feature != 16;
  const NiTransform& world = geometry->GetWorldTransform();
  const NiPoint3 offset = NiDX9Renderer::GetCameraOffset();
  // The reflecting features light in world space; the LOD land and objects have their world matrix too.
  const bool needsWorld = !modelSpace || feature == 9 || feature == 13 || feature == 15 || feature == 18;
  // Only techniques that light in world space, or the four LOD features, get a world matrix.
  // Skinned geometry gets none here, and its WorldViewProj stays the plain view-projection from
  // SetupTechnique.
  if (needsWorld && (technique & 0x2) == 0) StageColumns(kWorld, WorldMatrix(world, offset), 3);
  if ((technique & 0x2) == 0) StageColumns(kWorldViewProj, WorldMatrix(world, offset) * ViewProjection(), 4);
  // Bright light turns off the normal lighting: the sun and the point lights are scaled to 0 and
  // the emission becomes the bright-light colour.
  const bool bright = QXShaderManager::GetBrightLight();
  // The sun.
  QXLight* sun = pass->m_ucLightCount > 0 && pass->m_ppLights != nullptr ? pass->m_ppLights[0] : nullptr;
  // Light 0 of the pass is taken as the sun. Without one the colour stays black and the direction
  // +Z, and both are still staged, so an earlier draw's sun does not remain.
  NiLight* sunLight = sun != nullptr ? sun->GetLight() : nullptr;
  float sunColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float sunDirection[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  if (sunLight != nullptr) {
    const float scale = bright ? 0.0f : sunLight->GetDimmer() * QXShaderManager::GetImageSpaceData().m_afData[6];
    const NiColor diffuse = sunLight->GetDiffuseColor();
    sunColour[0] = diffuse.r * scale;
    sunColour[1] = diffuse.g * scale;
    sunColour[2] = diffuse.b * scale;
    // A directional light shines along its x axis.
    const NiMatrix3& rotation = sunLight->GetWorldRotate();
    // The first column of the rotation is the direction the light travels, and the program wants
    // the way back to it. An unrotated light travels along +X, so the vector is (-1, 0, 0).
    NiPoint3 toLight = Normalised(NiPoint3(-rotation.GetEntry(0, 0), -rotation.GetEntry(1, 0), -rotation.GetEntry(2, 0)));
    if (modelSpace) toLight = Normalised(DirectionToModel(world, toLight));
    sunDirection[0] = toLight.x;
    sunDirection[1] = toLight.y;
    sunDirection[2] = toLight.z;
  }
  StagePixel(kDirLightColor, sunColour, 1);
  StagePixel(kDirLightDirection, sunDirection, 1);
  // Directional ambient: per colour channel (+X-X, +Y-Y, +Z-Z halves, average).
  const QXShaderManager::DirectionalAmbient& ambient = QXShaderManager::GetDirectionalAmbient();
  float rows[12];
  // The source is indexed by axis and then by channel, the constant by channel and then by axis,
  // so this transposes. The dot product of a row with (normal, 1) is the ambient of that channel:
  // an axis of (0, 0, 0.2) with an average of 0.5 gives 0.7 for a normal along +Z.
  for (int c = 0; c < 3; ++c) {
    NiPoint3 axis(ambient.m_afDifferences[0][c], ambient.m_afDifferences[1][c], ambient.m_afDifferences[2][c]);
    // The differences must be in the space of the normals, as the sun's direction is, or the
    // ambient would turn with the model.
    if (modelSpace) axis = DirectionToModel(world, axis);
    rows[c * 4 + 0] = axis.x;
    rows[c * 4 + 1] = axis.y;
    rows[c * 4 + 2] = axis.z;
    rows[c * 4 + 3] = ambient.m_afAverage[c];
  }
  StagePixel(kDirectionalAmbient, rows, 3);
  // Alpha (a LOD fade copy's by the transition), and the fades.
  float materialData[4] = {property != nullptr ? property->m_fEnvmapLODFade : 1.0f,
                           property != nullptr ? property->m_fSpecularLODFade : 1.0f,
                           (property != nullptr ? property->GetAlpha() : 1.0f) *
                               QXSimpleLitPasses::GetLODTransitionFade(pass),
                           0.0f};
  // The third component is the product of the property's alpha and the LOD transition: 0.8 with a
  // transition of 0.5 gives 0.4.
  StagePixel(kMaterialData, materialData, 1);
  // Emission.
  float emit[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (bright) {
    const float* colour = QXShaderManager::GetBrightLightColor();
    for (int i = 0; i < 3; ++i) emit[i] = colour[i];
  } else if (property != nullptr && property->GetEmitColor() != nullptr) {
    // The property's emission colour is multiplied by its own factor; without a colour the
    // emission stays black.
    for (int i = 0; i < 3; ++i) emit[i] = property->GetEmitColor()[i] * property->m_fEmissiveMultiple;
  }
  StagePixel(kEmitColor, emit, 1);
  // Point lights after the sun.
  const uint32_t points = (technique >> 4) & 7;
  if (points > 0) {
    // Zeroed because the technique may count more lights than the pass holds. With three point
    // lights in the technique and three lights in the pass, sun included, slots 0 and 1 are filled
    // and slot 2 is uploaded as a black light.
    float positions[7 * 4] = {}, colours[7 * 4] = {};
    for (uint32_t i = 0; i < points && i + 1 < pass->m_ucLightCount; ++i) {
      QXLight* light = pass->m_ppLights[i + 1];
      NiLight* kit = light != nullptr ? light->GetLight() : nullptr;
      if (kit == nullptr) {
        QX_REPORT("If the SSL is non-null, the NiLight should also be non-NULL.");
        // The slot stays zero and the later lights keep their places, which the shadow mask
        // selection below relies on.
        continue;
      }
      const float scale = bright ? 0.0f : kit->GetDimmer() * light->GetFade();
      const NiColor diffuse = kit->GetDiffuseColor();
      colours[i * 4 + 0] = diffuse.r * scale;
      colours[i * 4 + 1] = diffuse.g * scale;
      colours[i * 4 + 2] = diffuse.b * scale;
      const NiPoint3 position = kit->GetWorldTranslate();
      const float radius = light->GetRadius();
      if (modelSpace) {
        const NiPoint3 local = ToModel(world, position);
        // The position is now in model units, so the radius has to be as well: 512 on a model
        // scaled by 2 becomes 256. A scale of zero counts as 1 to avoid the division.
        const float worldScale = world.m_fScale != 0.0f ? world.m_fScale : 1.0f;
        positions[i * 4 + 0] = local.x;
        positions[i * 4 + 1] = local.y;
        positions[i * 4 + 2] = local.z;
        positions[i * 4 + 3] = radius / worldScale;
      } else {
        // World-space lighting works relative to the camera offset, the same origin as the matrix
        // staged above.
        positions[i * 4 + 0] = position.x - offset.x;
        positions[i * 4 + 1] = position.y - offset.y;
        positions[i * 4 + 2] = position.z - offset.z;
        positions[i * 4 + 3] = radius;
      }
    }
    StagePixel(kPointLightPosition, positions, points);
    StagePixel(kPointLightColor, colours, points);
    // The mask channel of each shadowed point light, one per component.
    const uint32_t shadowed = std::min<uint32_t>((technique & kShadowLightCountMask) >> 7, 4);
    // The constant has four components, hence the limit of four. The shadowed lights are expected
    // directly after the sun: technique bits for two of them read lights 1 and 2 of the pass.
    if (shadowed > 0) {
      float select[4] = {};
      for (uint32_t i = 0; i < shadowed && i + 1 < pass->m_ucLightCount; ++i) {
        const QXLight* light = pass->m_ppLights[i + 1];
        // The check permits the static cast that follows. A light in this range that casts no
        // shadow leaves its component at 0.
        if (light != nullptr && light->IsShadowLight())
          select[i] = static_cast<float>(static_cast<const QXShadowLight*>(light)->GetMaskIndex());
      }
      StagePixel(kShadowLightMaskSelect, select, 1);
    }
  }
  // Fills the second half of the register that SetupMaterial began, so the commit at the end
  // uploads both halves together.
  if (feature == 8 || feature == 19) SetupLandBlendCentre(world);
  if (feature == 12) {
    float tree[4];
    QXShaderUtil::GetTreeParams(property, geometry, tree);
    StageVertex(kTreeParams, tree, 1);
  }
  if (technique & kProjectedUV) SetupProjectedUV(property, world, offset);
  // The eye, for the specular, rim and reflection terms and the parallax views.
  if ((technique & (0x400 | 0x800 | 0x1000 | 0x2000 | 0x40000)) != 0 || feature == 1 || feature == 3 ||
      feature == 7 || feature == 11 || feature == 16) {
    // Without a current camera the eye is the camera offset, which becomes the origin in
    // world-space lighting.
    NiPoint3 eye = offset;
    if (const NiCamera* camera = QXShaderManager::GetCurrentCamera()) eye = camera->GetWorldLocation();
    // The eye must be in the same space as the lights and normals, so it follows the same choice
    // between model space and offset-relative world space.
    const NiPoint3 at = modelSpace ? ToModel(world, eye) : eye - offset;
    const float position[4] = {at.x, at.y, at.z, 1.0f};
    StageVertex(kEyePosition, position, 1);
  }
  // Depth states.
  if (NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer(); renderer != nullptr && property != nullptr) {
    if (NiDX9RenderState* state = renderer->GetRenderState()) {
      // Clear flags switch depth writing and depth testing off. RestoreGeometry tests the same
      // flags to switch them on again, so they must not change between the two calls.
      if (!property->GetFlag(32)) state->SetRenderState(D3DRS_ZWRITEENABLE, 0);
      if (!property->GetFlag(31)) state->SetRenderState(D3DRS_ZENABLE, 0);
      // The LOD fade copy dissolves through the stencil pattern, as the fast path does.
      if (pass->m_ucPassType == QXSimpleLitPasses::kStencilDissolvePass)
        QXSimpleLitPasses::SetStencilDissolveStates(
            state, static_cast<uint32_t>(std::lround(QXSimpleLitPasses::GetStencilDissolveFade(pass) * 31.0f)) & 0xFF);
    }
  }
  // Must stay last: the material and geometry values above are only staged, and the draw would
  // otherwise use the registers of the previous one.
  CommitStaged();
}

void QXLightingShader::RestoreGeometry(QXRenderPass* pass) {
  auto* property = pass != nullptr ? NiDynamicCast<QXLightingShaderProperty>(pass->m_pShaderProperty) : nullptr;
  // Matches the setup, which leaves the depth states alone without a lighting property.
  if (property == nullptr) return;
  if (NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer()) {
    if (NiDX9RenderState* state = renderer->GetRenderState()) {
      // Sets the state to 1 instead of a saved value, so drawing with depth writes on is taken as
      // the normal state between geometries.
      if (!property->GetFlag(32)) state->SetRenderState(D3DRS_ZWRITEENABLE, 1);
      if (!property->GetFlag(31)) state->SetRenderState(D3DRS_ZENABLE, 1);
      if (pass->m_ucPassType == QXSimpleLitPasses::kStencilDissolvePass) state->SetRenderState(D3DRS_STENCILENABLE, 0);
    }
  }
}

IDirect3DVertexDeclaration9* QXLightingShader::GetVertexDeclaration(NiGeometry*, QXShaderProperty* property) {
  if (property == nullptr) return nullptr;
  int32_t index = 0;
  // Landscape and eye flags are tested first, since those declarations are numbered apart from the
  // attribute bits; with both set, landscape wins.
  if (property->GetFlag(14) || property->GetFlag(46)) {
    index = QXLightingShaderDeclarations::kLandscape;
  } else if (property->GetFlag(17)) {
    index = QXLightingShaderDeclarations::kEye;
  } else {
    // Rebuilds the four low technique bits from flags: 40 gives 8, 12 gives 4, 1 gives 2 and 37
    // gives 1. With flags 1 and 37 the index is 2 * 3 = 6, the same as SetupTechnique finds for
    // low bits 0x3.
    index = 2 * ((property->GetFlag(40) ? 8 : 0) | (property->GetFlag(12) ? 4 : 0) | (property->GetFlag(1) ? 2 : 0) |
                 (property->GetFlag(37) ? 1 : 0));
  }
  return m_pDeclarations->GetDeclaration(static_cast<uint32_t>(index));
}

namespace {
// What CompileProgram needs to know about this shader, shared by both create methods. The size
// functions and names come from the same numbering, so a new constant has to be added to the
// tables behind them together.
const ProgramTables kLightingPrograms = {"Lighting",
                                         QXLightingShader::kPackageVersion,
                                         &QXLightingShader::GetMacros,
                                         QXLightingShader::kMaxMacros,
                                         QXLightingShader::kVertexConstantCount,
                                         &QXLightingShader::GetVertexConstantName,
                                         &QXLightingShader::GetVertexConstantSize,
                                         QXLightingShader::kPixelConstantCount,
                                         &QXLightingShader::GetPixelConstantName,
                                         &QXLightingShader::GetPixelConstantSize,
                                         QXLightingShader::kSamplerCount,
                                         &QXLightingShader::GetSamplerName};
}  // namespace

const QXShaderStaging::ProgramTables& QXLightingShader::GetProgramTables() { return kLightingPrograms; }

// Takes a key from GetVertexKey, not a technique, so one compiled program serves the techniques
// that reduce to that key.
void QXLightingShader::CreateVertexShader(uint32_t vertexKey) { CompileProgram(*this, true, vertexKey, kLightingPrograms); }

void QXLightingShader::CreatePixelShader(uint32_t pixelKey) { CompileProgram(*this, false, pixelKey, kLightingPrograms); }

// --- Packages -----------------------------------------------------------------------------

void QXLightingShader::RequestPackage(uint32_t packageKey) {
  // A first request stores a count of 2 and queues the load; the flush takes one away, and the
  // caller's own release brings it to 0. A second request in between raises it to 3 and queues
  // nothing.
  m_kPackageLock.Lock();
  auto found = m_kPackageCounts.find(packageKey);
  const bool added = found == m_kPackageCounts.end();
  if (added) {
    // One reference for the caller, one for the pending load.
    m_kPackageCounts.emplace(packageKey, 2u);
  } else {
    ++found->second;
  }
  m_kPackageLock.Unlock();
  // The count lock is released before a queue is touched, so this method does not hold both locks
  // at once.
  if (!added) return;
  // The batch queue has no lock of its own. Only the thread that set the flag writes to it here,
  // and that thread must be the one that flushes.
  if (t_bBatching) {
    m_kBatchQueue.push_back(packageKey);
  } else {
    m_kPendingLock.Lock();
    m_kPendingQueue.push_back(packageKey);
    m_kPendingLock.Unlock();
  }
}

void QXLightingShader::ReleasePackage(uint32_t packageKey) {
  m_kPackageLock.Lock();
  auto found = m_kPackageCounts.find(packageKey);
  bool unload = false;
  // The count is lowered only for a key that was found, so releasing an unknown key does nothing.
  // Erasing the entry at 0 lets a later request count as a first one and load again.
  if (found != m_kPackageCounts.end() && --found->second == 0) {
    m_kPackageCounts.erase(found);
    unload = true;
  }
  m_kPackageLock.Unlock();
  // Asked for after the lock is released, so the package manager is not called with it held. Only
  // the pixel program map is passed on.
  if (unload) {
    if (QXShaderPackageManager* packages = QXShaderPackageManager::GetSingletonOrNull())
      packages->RequestUnload(packageKey, &GetPixelShaders());
  }
}

uint32_t QXLightingShader::GetPackageCount(uint32_t packageKey) {
  m_kPackageLock.Lock();
  auto found = m_kPackageCounts.find(packageKey);
  // Includes the reference of a load still waiting in a queue: right after a first request the
  // answer is 2, not 1.
  const uint32_t count = found != m_kPackageCounts.end() ? found->second : 0;
  m_kPackageLock.Unlock();
  return count;
}

void QXLightingShader::LoadPackageFile(const char* fileName) {
  if (QXShaderPackageManager* packages = QXShaderPackageManager::GetSingletonOrNull())
    packages->LoadShaderCacheFile("Lighting", fileName, kPackageVersion, &GetVertexShaders(), &GetPixelShaders());
}

void QXLightingShader::FlushPackageQueue() {
  // The pending keys are moved over under the lock and loaded without it. Other threads can keep
  // requesting meanwhile, and their keys wait for the next flush.
  m_kPendingLock.Lock();
  m_kBatchQueue.insert(m_kBatchQueue.end(), m_kPendingQueue.begin(), m_kPendingQueue.end());
  m_kPendingQueue.clear();
  m_kPendingLock.Unlock();
  // Files load in ascending key order, whatever the order of the requests.
  std::sort(m_kBatchQueue.begin(), m_kBatchQueue.end());
  for (uint32_t key : m_kBatchQueue) {
    char name[32];
    FormatPackageFileName(key, name, sizeof(name));
    LoadPackageFile(name);
    // Gives back the reference held for the pending load. If the caller has released the package
    // meanwhile, this is the last reference and the unload is requested straight after the load.
    ReleasePackage(key);
  }
  m_kBatchQueue.clear();
  // Ends batching on the calling thread; its next requests go to the locked queue again.
  t_bBatching = false;
}

void QXLightingShader::LoadBasePackages() {
  // This package is counted and can be released later. The three files below are loaded directly
  // by name and have no entry in the counts.
  RequestPackage(0x800C05);
  for (const char* name : {"V800405.fxp", "VC00401.fxp", "V800400.fxp"}) LoadPackageFile(name);
  FlushPackageQueue();
  // Start-up runs on the render thread: the programs go into the maps now.
  if (QXShaderPackageManager* packages = QXShaderPackageManager::GetSingletonOrNull()) packages->ProcessQueues();
}

const std::vector<uint32_t>& QXLightingShader::GetCommonPackageKeys() {
  // Key bits: Vc 0x1, Sk 0x2, Msn 0x4, Spc 0x400, Sss 0x800, Rim 0x1000,
  // Bk 0x2000, Projuv 0x10000, the anisotropic bit 0x20000, Wmap 0x80000;
  // the feature in bits 21-26.
  static const std::vector<uint32_t> keys = [] {
    // Built on the first call and shared afterwards; the language makes the initialisation of a
    // local static run once even with several threads.
    std::vector<uint32_t> list = {0x1,      0x401,     0x5,       0x7,       0x10001,   0x1200005, 0x1800001, 0x800807,
                                  0x1000001, 0x2600001, 0x1280005, 0x2480005, 0x1A80001, 0x1A90001, 0x1E80001, 0x1E90001};
    // Skips keys already listed, and the loops do produce some: 0x1 with 0x400 is 0x401, which is
    // in the starting list. A duplicate would make BatchLoadCommonPackages take a second reference
    // and keep the package from unloading.
    auto add = [&list](uint32_t key) {
      if (std::find(list.begin(), list.end(), key) == list.end()) list.push_back(key);
    };
    const uint32_t vertexBases[] = {0x1, 0x5, 0x3};  // Vc, with Msn, with Sk
    for (uint32_t base : vertexBases) {
      // Mixes of specular, soft, rim and back lighting, tried on each of the three bases. Base 0x5
      // with 0x1C00 gives 0x1C05: vertex colours, model-space normals, specular, soft and rim
      // lighting.
      for (uint32_t terms : {0x400u, 0x800u, 0x1000u, 0x2000u, 0xC00u, 0x1400u, 0x2400u, 0x1800u, 0x3000u, 0x1C00u,
                             0x3400u, 0x3C00u})
        add(base | terms);
    }
    for (uint32_t base : {0x401u, 0x405u, 0xC01u, 0xC05u}) {
      for (uint32_t form : {0x10000u, 0x20000u, 0x30000u}) add(base | form);
    }
    for (uint32_t base : vertexBases) {
      // The constant or-ed in sets the feature field: 0x200000 is feature 1, and below 0x400000 is
      // feature 2, 0x1600000 feature 11 and 0x1800000 feature 12.
      for (uint32_t terms : {0x0u, 0x400u, 0x1400u}) add(0x200000u | base | terms);
    }
    add(0x223401);
    for (uint32_t form : {0x1u, 0x5u, 0x401u, 0x10001u, 0x10401u}) add(0x400000u | form);
    for (uint32_t key : {0x800001u, 0x800807u, 0x800C07u, 0xC00C01u}) add(key);
    for (uint32_t form : {0x1u, 0x401u, 0x5u, 0x3401u}) add(0x1600000u | form);
    for (uint32_t form : {0x1u, 0x401u, 0x3u, 0x10001u, 0x10C01u}) add(0x1800000u | form);
    for (uint32_t key : {0x1A00001u, 0x1A10001u, 0x1C10001u, 0x1C10401u, 0x1E00001u, 0x1E10001u, 0x2000001u,
                         0x2000801u, 0x2000C01u, 0x2400005u})
      add(key);
    for (uint32_t form : {0x1u, 0x5u, 0x401u, 0x405u, 0x3u, 0x10001u, 0x10401u}) add(0x80000u | form);
    return list;
  }();
  return keys;
}

void QXLightingShader::BatchLoadCommonPackages() {
  // Leftover keys are reported but kept, and they load with this batch.
  if (!m_kBatchQueue.empty()) {
    QX_REPORT("ShaderLoadQueue should be empty when beginning to batch shader loads.");
  }
  // Must be set before the requests, or they would go through the pending queue, taking its lock
  // for each key. The flush clears it.
  t_bBatching = true;
  for (uint32_t key : GetCommonPackageKeys()) RequestPackage(key);
  FlushPackageQueue();
}

void QXLightingShader::SetupProjectedUV(const QXLightingShaderProperty* property, const NiTransform& world,
                                        const NiPoint3& offset) {
  BindManagerTexture(kProjectedNoiseSampler, kProjectedNoisePath, 1, 3, 1);
  // Model space to world space (relative to the camera offset), three rows.
  StageColumns(kTextureProj, WorldMatrix(world, offset), 3);
  // Without a property the four values count as 0, and a fixed colour is staged below in place of
  // the property's.
  const float* values = property != nullptr ? property->m_afProjectedUVValues : nullptr;
  const float x = values ? values[0] : 0.0f, y = values ? values[1] : 0.0f, z = values ? values[2] : 0.0f,
              w = values ? values[3] : 0.0f;
  // The fourth value mixes the others: 0 gives (x, y, z, y), and 1 gives (0, y, z, 1). Values of
  // 0.8, 0.4, z and 0.5 are staged as 0.4, 0.4, z and 0.7.
  const float params[4] = {(1.0f - w) * x, y, z, (1.0f - w) * y + w};
  StagePixel(kProjectedUVParams, params, 1);
  const float defaultColour[4] = {0.6f, 0.7f, 0.8f, 1.0f};
  StagePixel(kProjectedUVParams2, property != nullptr ? property->m_afProjectedUVColor : defaultColour, 1);
}

void QXLightingShader::SetupShadowMask() {
  ShadowSceneNode* node = CurrentSceneNode();
  QXRenderTargetGroup* mask = node != nullptr ? node->GetDeferredShadowMask() : nullptr;
  NiTexture* texture = mask != nullptr ? mask->GetTexture() : nullptr;
  // A missing mask is reported and binds nothing, but the method goes on: the pixel offset below
  // does not depend on the mask.
  if (texture == nullptr) {
    QX_REPORT("Renderer: attempting to render deferred shadow technique with no deferred shadowmask set.");
  } else if (const int32_t stage = SamplerStage(kShadowMaskSampler); stage >= 0) {
    SetSamplerTextureAndClampMode(static_cast<uint32_t>(stage), texture, 1, 0);
    // A full-size mask is read texel for pixel; a smaller one is filtered.
    SetSamplerFilterMode(static_cast<uint32_t>(stage), QXTextureManager::GetShadowMaskQuarter() == 4 ? 0 : 1);
  }
  // The pixel's place in the target, as texture coordinates of a screen-sized mask.
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  NiRenderTargetGroup* group = renderer != nullptr ? renderer->GetCurrentRenderTargetGroup() : nullptr;
  // A size of zero would divide by zero below; the constant then keeps what was staged before.
  if (group == nullptr || group->GetWidth() == 0 || group->GetHeight() == 0) {
    QX_REPORT("Renderer, vpos adjust : Rendering without a valid render target group.");
    return;
  }
  const float width = static_cast<float>(group->GetWidth()), height = static_cast<float>(group->GetHeight());
  // The size of a pixel in x and y, and half of it in z and w, so that position * xy + zw hits the
  // pixel's centre. A target of 100 by 50 gives (0.01, 0.02, 0.005, 0.01), and column 10 maps to
  // 0.105.
  const float offset[4] = {1.0f / width, 1.0f / height, 0.5f / width, 0.5f / height};
  StagePixel(kVPOSOffset, offset, 1);
}

void QXLightingShader::SetupWorldMapOverlay() {
  // The shader manager's two overlay normal maps, tiled; none set binds nothing.
  const uint32_t samplers[2] = {kWorldMapOverlayNormalSampler, kWorldMapOverlayNormalSnowSampler};
  for (uint32_t i = 0; i < 2; ++i) {
    const int32_t stage = SamplerStage(samplers[i]);
    NiTexture* texture = QXShaderManager::GetWorldMapOverlayTexture(i);
    if (stage >= 0 && texture != nullptr) SetSamplerTextureAndClampMode(static_cast<uint32_t>(stage), texture, 16, 3);
  }
  // The renderer's two vectors, whole, to both programs.
  static constexpr float kNoParameters[8] = {};
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  // Without a renderer eight zeros are staged, so both registers are still overwritten. The source
  // must hold eight floats, as each call below reads two registers of four.
  const float* parameters = renderer != nullptr ? renderer->GetWorldMapParameters() : kNoParameters;
  StageVertex(kVertexWorldMapOverlayParameters, parameters, 2);
  StagePixel(kPixelWorldMapOverlayParameters, parameters, 2);
}
