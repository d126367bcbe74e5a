/*
 * Turns a water technique ID into a program key, builds the vertex and pixel programs that the key
 * selects, and gives them their constants, textures and render states. SetupTechnique has to
 * succeed first: it stores the key and stages the values that hold for the whole technique.
 * SetupGeometry then stages the values of one geometry, uploads both groups together and sets the
 * stencil test and samplers by the stored key. RestoreTechnique ends the sequence and reads the
 * same key. The process-wide values set through the static setters are picked up at the next
 * set-up, not at once.
 */
#include "QXShader/Shaders/QXWaterShader.h"

#include <algorithm>
#include <cstring>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiLight.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXFogProperty.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXKitDeclaration.h"
#include "QXShader/Shaders/QXTechniqueNameBuilder.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QXShader/Shaders/WaterDisplacementData.h"
#include "QXShader/Shaders/WaterMaterialData.h"
#include "QXShader/Shaders/WaterNormalsData.h"
#include "QXShader/Shaders/WaterReflectionData.h"

const NiRTTI QXWaterShader::ms_RTTI("QXWaterShader", &QXShader::ms_RTTI);

using namespace QXShaderStaging;

namespace {

constexpr const char* kSourceName = "QXShader\\Shaders\\QXWaterShader";

// Not an owning pointer: the constructor sets it and the destructor clears it.
QXWaterShader* s_pShader = nullptr;

// The tint, the sun values and the utility and LOD switches steer the drawing code here. The
// underwater, interior and display values are only held for their getters.
struct WaterValues {
  float m_afTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_afSunDirection[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  float m_afSunColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool m_bUnderwater = false;
  float m_fUnderwaterDepth = 0.0f;
  bool m_bInterior = false;
  bool m_bDisplay = true;
  bool m_bUtility = false;
  bool m_bLOD = false;
};
WaterValues s_kValues;

// Indexed by the VertexConstant numbers, so a name and its enumerator must move together.
const char* const kVertexConstants[QXWaterShader::kVertexConstantCount] = {
    "ModelViewProj", "WorldMat",   "QPosAdjust", "ObjectUV",       "NormalsScroll0",
    "NormalsScroll1", "NormalsScale", "VSFogParam", "VSFogNearColor", "VSFogFarColor"};
// In the order of PixelConstant. An entry out of place would pair a name with the values staged
// for another constant.
const char* const kPixelConstants[QXWaterShader::kPixelConstantCount] = {
    "TextureProj", "EyePos",     "ShallowColor", "DeepColor",    "ReflectionColor", "FresnelRI",
    "BlendRadius", "PosAdjust",  "ReflectPlane", "CameraData",   "ProjData",        "VarAmounts",
    "FogParam",    "FogNearColor", "FogFarColor", "SunDir",      "SunColor",        "NumLights",
    "LightPos",    "LightColor", "WaterParams",  "DepthControl", "NormalsAmplitude", "VPOSOffset"};
// Entries 5 to 7 are the three normal maps. They must stay adjacent, because SetupGeometry reaches
// them as kNormals01Sampler plus 0, 1 or 2.
const char* const kSamplers[QXWaterShader::kSamplerCount] = {
    "ReflectionSampler", "RefractionSampler", "DisplacementSampler", "DepthSampler",
    "CubeMapSampler",    "Normals01Sampler",  "Normals02Sampler",    "Normals03Sampler"};

enum VertexConstant : uint32_t {
  kModelViewProj = 0, kWorldMat = 1, kQPosAdjust = 2, kObjectUV = 3, kNormalsScroll0 = 4, kNormalsScroll1 = 5,
  kNormalsScale = 6, kVSFogParam = 7, kVSFogNearColor = 8, kVSFogFarColor = 9,
};
enum PixelConstant : uint32_t {
  kTextureProj = 0, kEyePos = 1, kShallowColor = 2, kDeepColor = 3, kReflectionColor = 4, kFresnelRI = 5,
  kBlendRadius = 6, kPosAdjust = 7, kReflectPlane = 8, kCameraData = 9, kProjData = 10, kVarAmounts = 11,
  kFogParam = 12, kFogNearColor = 13, kFogFarColor = 14, kSunDir = 15, kSunColor = 16, kNumLights = 17,
  kLightPos = 18, kLightColor = 19, kWaterParams = 20, kDepthControl = 21, kNormalsAmplitude = 22,
  kVPOSOffset = 23,
};
enum Sampler : uint32_t {
  kReflectionSampler = 0, kRefractionSampler = 1, kDisplacementSampler = 2, kDepthSampler = 3,
  kCubeMapSampler = 4, kNormals01Sampler = 5,
};

// Indexed by the specular mode itself, so mode 3 gives "3". A macro holds only a pointer to its
// text, and these literals outlive any macro list.
const char* const kDigits[8] = {"0", "1", "2", "3", "4", "5", "6", "7"};

// Null when there is no renderer. Callers test the result and then skip their state changes, while
// the staging of constants goes on.
NiDX9RenderState* RenderState() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer != nullptr ? renderer->GetRenderState() : nullptr;
}

// Relies on the four fixed IDs being consecutive, 0x4A80006E to 0x4A800071. It looks at the ID and
// not the key: the ordinary ID 0x4A801672 also decodes to key 0x1600 but is not fixed.
bool IsFixedTechnique(uint32_t techniqueID) {
  return techniqueID >= QXWaterShader::kSimpleTechnique && techniqueID <= QXWaterShader::kStencilVcTechnique;
}

// Geometry without model data counts as having no colours, so a null geometry is accepted.
bool HasVertexColors(NiGeometry* geometry) {
  NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  return data != nullptr && data->GetColors() != nullptr;
}

// The depth texture is read unless the vertex alpha carries the depth.
bool ReadsDepthTexture(uint32_t key) {
  // 0x10 gives true and 0x90 gives false. Set-up, binding and unbinding all ask this one function,
  // so they agree on when the depth sampler is in use.
  return (key & QXWaterShader::kDepth) != 0 && (key & QXWaterShader::kVertexAlphaDepth) == 0;
}

void StageFour(uint32_t index, float x, float y, float z, float w) {
  const float values[4] = {x, y, z, w};
  StagePixel(index, values, 1);
}

// Binds texture to the stage of sampler with a clamp mode (0 clamp, 3 wrap)
// and filter; a missing texture asserts and leaves the stage as it was.
void Bind(uint32_t sampler, NiTexture* texture, uint32_t clampMode, uint32_t filter) {
  const int32_t stage = SamplerStage(sampler);
  // A sampler with a negative stage is skipped before the null test, so a missing texture asserts
  // only when the sampler has a stage.
  if (stage < 0) return;
  if (texture == nullptr) {
    QX_ASSERT_FILE(kSourceName, false, "SetupGeometry has a NULL texture pointer.");
    return;
  }
  QXShader::SetSamplerTextureAndClampMode(static_cast<uint32_t>(stage), texture, 1, clampMode);
  QXShader::SetSamplerFilterMode(static_cast<uint32_t>(stage), filter);
}

void Unbind(uint32_t sampler) {
  const int32_t stage = SamplerStage(sampler);
  // Does nothing for a sampler without a stage, so a caller may unbind samplers that the current
  // program does not use.
  if (stage >= 0) QXShader::SetSamplerTexture(static_cast<uint32_t>(stage), nullptr, 1);
}

// Everything staged by SetupTechnique and SetupGeometry goes out through this call, so it has to
// come after the last staged value of a geometry.
void CommitWaterConstants(uint32_t key) {
  const ConstantTables tables = {QXWaterShader::kVertexConstantCount, &QXWaterShader::GetVertexConstantSize,
                                 QXWaterShader::kVertexConstantCount, QXWaterShader::kPixelConstantCount,
                                 &QXWaterShader::GetPixelConstantSize, false};
  CommitSpans(tables, key);
}

// The reflection texture: the default glow map when asked for, else the
// fixed texture, else the render target's, else the default glow map.
NiTexture* ReflectionTexture(const WaterReflectionData* reflection) {
  NiTexture* glow = QXShaderManager::GetDefaultTexture("QXShader_DefGlowMap");
  // The default glow map stands in both for absent reflection data and for data that asks for it,
  // even if that data also holds a texture.
  if (reflection == nullptr || reflection->m_bUseDefault) return glow;
  if (reflection->m_spTexture != nullptr) return reflection->m_spTexture;
  if (reflection->m_spRenderTarget != nullptr) return reflection->m_spRenderTarget;
  return glow;
}

}  // namespace

// --- Construction ----------------------------------------------------------------------

QXWaterShader::QXWaterShader() : QXShader(kShaderType) {
  // The index is built like the low two key bits: bit 0 adds the entry for vertex colours and bit
  // 1 the two entries for the normal-map coordinates. Index 0 has the first entry alone, index 3
  // has all four.
  for (uint32_t i = 0; i < 4; ++i) {
    std::vector<QXKitDeclarationEntry> entries = {{0, 2}};
    if (i & 2) {
      entries.push_back({3, 2});
      entries.push_back({5, 1});
    }
    if (i & 1) entries.push_back({4, 3});
    m_apDeclarations[i] = CreateKitDeclaration(entries);
  }
  // The object built last is the one GetShader returns.
  s_pShader = this;
}

QXWaterShader::~QXWaterShader() {
  // This object owns the four declarations and releases each once. The getters hand them out
  // without adding a reference, so callers must not release them.
  for (IDirect3DVertexDeclaration9*& declaration : m_apDeclarations) {
    if (declaration != nullptr) declaration->Release();
    declaration = nullptr;
  }
  // The test keeps the destructor of an older object from clearing the pointer to a newer one.
  if (s_pShader == this) s_pShader = nullptr;
}

QXWaterShader* QXWaterShader::GetShader() { return s_pShader; }

// --- Names, macros, tables -------------------------------------------------------------

void QXWaterShader::GetTechniqueName(uint32_t key, char* buffer, size_t size) {
  // The bits are tested as plain numbers here, so a change to the key constants in the header must
  // be repeated by hand. Key 0x10D appends Vc, Cube and Refr, and nothing for mode 0.
  QXTechniqueNameBuilder name(buffer, size, "QXWater");
  if (key & 0x1) name.Append("Vc");
  if (key & 0x2) name.Append("NTex");
  if (key & 0x80) name.Append("Va");
  if (key & 0x20) name.Append("Int");
  if (key & 0x40) name.Append("Disp");
  // The cube bit only changes the name when the reflection bit is set too, whereas GetMacros
  // defines CUBEMAP from the cube bit alone.
  if (key & 0x4) name.Append((key & 0x100) ? "Cube" : "Refl");
  if (key & 0x8) name.Append("Refr");
  if (key & 0x10) name.Append("Dpth");
  const uint32_t mode = GetMode(key);
  // The number of lights is not part of the name, so keys that differ only in specular modes 1 to
  // 7 share one name.
  if (mode >= 1 && mode <= 7) {
    name.Append("Specular");
  } else if (mode == kModeUnderwater) {
    name.Append("Underwater");
  } else if (mode == kModeLOD) {
    name.Append("LOD");
  } else if (mode == kModeStencil) {
    name.Append("Stencil");
  } else if (mode == kModeSimple) {
    name.Append("Simple");
  }
}

uint32_t QXWaterShader::GetKey(uint32_t techniqueID) {
  // The fixed IDs lie just below kFirstTechnique and would wrap in the subtraction below:
  // 0x4A80006E would become 0xFFFFFFFC. Their keys carry mode 11 (0x1600) or mode 10 (0x1400),
  // with bit 0 for vertex colours.
  switch (techniqueID) {
    case kSimpleTechnique: return 0x1600;
    case kSimpleVcTechnique: return 0x1601;
    case kStencilTechnique: return 0x1400;
    case kStencilVcTechnique: return 0x1401;
    default: break;
  }
  // ID 0x4A80067F gives key 0x60D, which is specular mode 3 with vertex colours, reflections and
  // refractions.
  const uint32_t key = techniqueID - kFirstTechnique;
  QX_ASSERT_FILE(kSourceName, techniqueID >= kFirstTechnique && key < kKeyLimit, "Bad technique id.");
  return key;
}

// Key 0x60D yields WATER, FOG, VC, REFLECTIONS, REFRACTIONS, SPECULAR and NUM_SPECULAR_LIGHTS as
// "3", and returns 7. A new bit or mode macro also needs a larger kMaxMacros, since nothing here
// checks the room left in the list.
uint32_t QXWaterShader::GetMacros(uint32_t key, D3DXMACRO* list) {
  uint32_t count = 0;
  list[count++] = {"WATER", ""};
  list[count++] = {"FOG", ""};
  struct Bit {
    uint32_t m_bit;
    const char* m_name;
  };
  static constexpr Bit kBits[] = {{kVertexColors, "VC"},         {kNormalTexcoord, "NORMAL_TEXCOORD"},
                                  {kReflections, "REFLECTIONS"}, {kRefractions, "REFRACTIONS"},
                                  {kDepth, "DEPTH"},             {kDisplacement, "WADING"},
                                  {kInterior, "INTERIOR"},       {kVertexAlphaDepth, "VERTEX_ALPHA_DEPTH"},
                                  {kCubeMap, "CUBEMAP"}};
  for (const Bit& bit : kBits) {
    if (key & bit.m_bit) list[count++] = {bit.m_name, ""};
  }
  const uint32_t mode = GetMode(key);
  if (mode >= 1 && mode <= 7) {
    list[count++] = {"SPECULAR", ""};
    list[count++] = {"NUM_SPECULAR_LIGHTS", kDigits[mode]};
  } else if (mode == kModeUnderwater) {
    list[count++] = {"UNDERWATER", ""};
  } else if (mode == kModeLOD) {
    list[count++] = {"LOD", ""};
  } else if (mode == kModeStencil) {
    list[count++] = {"STENCIL", ""};
  } else if (mode == kModeSimple) {
    list[count++] = {"SIMPLE", ""};
  }
  // D3DX finds the end of a macro list by this null pair. It is not included in the returned
  // count.
  list[count] = {nullptr, nullptr};
  return count;
}

const char* QXWaterShader::GetVertexConstantName(uint32_t index) {
  return index < kVertexConstantCount ? kVertexConstants[index]
                                      : "Add-your-constant-to-QXWaterShaderVertexConstants::GetString()";
}

const char* QXWaterShader::GetPixelConstantName(uint32_t index) {
  return index < kPixelConstantCount ? kPixelConstants[index]
                                     : "Add-your-constant-to-QXWaterShaderPixelConstants::GetString()";
}

const char* QXWaterShader::GetSamplerName(uint32_t index) {
  return index < kSamplerCount ? kSamplers[index] : "Add-your-constant-to-QXWaterShaderSamplers::GetString()";
}

// Sizes are in registers of four floats. They have to match the counts passed when staging: four
// columns for the clip matrix, three for the world matrix, one for each other constant. An unknown
// index has size 0.
uint32_t QXWaterShader::GetVertexConstantSize(uint32_t index) {
  switch (index) {
    case kModelViewProj: return 4;
    case kWorldMat: return 3;
    default: return index < kVertexConstantCount ? 1 : 0;
  }
}

// The two light arrays take eight registers each, one per light, which leaves room for the seven
// lights of the highest specular mode. The key has no influence on the sizes.
uint32_t QXWaterShader::GetPixelConstantSize(uint32_t index, uint32_t) {
  switch (index) {
    case kTextureProj: return 4;
    case kLightPos: case kLightColor: return 8;
    default: return index < kPixelConstantCount ? 1 : 0;
  }
}

namespace {
// Vertex and pixel compilation both use this one description, so the two programs of a key are
// built with the same macros and numbering.
const ProgramTables kWaterPrograms = {"Water",
                                      QXWaterShader::kPackageVersion,
                                      &QXWaterShader::GetMacros,
                                      QXWaterShader::kMaxMacros,
                                      QXWaterShader::kVertexConstantCount,
                                      &QXWaterShader::GetVertexConstantName,
                                      &QXWaterShader::GetVertexConstantSize,
                                      QXWaterShader::kPixelConstantCount,
                                      &QXWaterShader::GetPixelConstantName,
                                      &QXWaterShader::GetPixelConstantSize,
                                      QXWaterShader::kSamplerCount,
                                      &QXWaterShader::GetSamplerName};
}  // namespace

const QXShaderStaging::ProgramTables& QXWaterShader::GetProgramTables() { return kWaterPrograms; }

// The boolean selects the stage: true compiles the vertex program, false the pixel program.
void QXWaterShader::CreateVertexShader(uint32_t key) { CompileProgram(*this, true, key, kWaterPrograms); }

void QXWaterShader::CreatePixelShader(uint32_t key) { CompileProgram(*this, false, key, kWaterPrograms); }

// --- Declarations ----------------------------------------------------------------------

IDirect3DVertexDeclaration9* QXWaterShader::GetVertexDeclaration(NiGeometry* geometry, QXShaderProperty*) {
  // Chosen from the geometry and the utility switch, not from the current technique. Coloured
  // geometry gives 3 with the switch off and 1 with it on.
  const uint32_t index = (HasVertexColors(geometry) ? 1u : 0u) + (s_kValues.m_bUtility ? 0u : 2u);
  return m_apDeclarations[index];
}

IDirect3DVertexDeclaration9* QXWaterShader::GetActiveVertexDeclaration() const {
  // Follows the key of the last technique that was set up successfully, and index 0 before there
  // has been one.
  return m_apDeclarations[m_uiSelector & 3];
}

// --- Set-up ------------------------------------------------------------------------------

bool QXWaterShader::SetupTechnique(uint32_t techniqueID) {
  const uint32_t key = GetKey(techniqueID);
  // A failure returns before the stored key, the selector or the render states below are touched,
  // so the caller must not go on to draw with this technique.
  if (!BeginTechnique(key, key)) {
    ReportWarning(WarningCategory::Shaders, "Water shader failed: trying to use technique %X\n", key);
    return false;
  }
  m_uiCurrentKey = key;
  m_uiSelector = key & 3;
  const uint32_t mode = GetMode(key);
  if (NiDX9RenderState* state = RenderState()) {
    state->SetCullMode(3);
    // Only the enable flag is set here. The comparison and the operations depend on the geometry's
    // property and follow in SetupGeometry. The LOD switch keeps the test off even if the key has
    // another mode.
    if (mode != kModeLOD && !s_kValues.m_bLOD) state->SetRenderState(D3DRS_STENCILENABLE, 1);
    if (mode >= 1 && mode <= 7) {
      state->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
      // Additive blending: the light, scaled by its alpha, is added to the colour already in the
      // target instead of replacing it.
      SetBlendFunc(D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    }
    // The fixed techniques write neither colour nor depth, so the stencil buffer is the only part
    // of the target they can change.
    if (IsFixedTechnique(techniqueID)) {
      state->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
      state->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    }
  }
  if (ReadsDepthTexture(key)) {
    NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
    NiRenderTargetGroup* group = renderer != nullptr ? renderer->GetCurrentRenderTargetGroup() : nullptr;
    if (group == nullptr || group->GetWidth() == 0 || group->GetHeight() == 0) {
      QX_ASSERT_FILE(kSourceName, false, "Renderer, vpos adjust : Rendering without a valid render target group.");
    } else {
      // One texel and half a texel in texture coordinates. For a 1280 by 720 target the x values
      // are 1/1280 and 0.5/1280, so pixel 0 times the first plus the second lands on the centre of
      // texel 0.
      const float w = float(group->GetWidth()), h = float(group->GetHeight());
      StageFour(kVPOSOffset, 1.0f / w, 1.0f / h, 0.5f / w, 0.5f / h);
    }
  }
  const NiPoint3 offset = NiDX9Renderer::GetCameraOffset();
  const float adjust[4] = {offset.x, offset.y, offset.z, QXShaderManager::GetColorRange()};
  StageVertex(kQPosAdjust, adjust, 1);
  StagePixel(kPosAdjust, adjust, 1);
  if (const NiCamera* camera = QXShaderManager::GetCurrentCamera()) {
    const NiFrustum& f = camera->GetViewFrustum();
    // Far, near, their difference and their product: planes at 10 and 1000 give 1000, 10, 990 and
    // 10000.
    StageFour(kCameraData, f.m_fFar, f.m_fNear, f.m_fFar - f.m_fNear, f.m_fFar * f.m_fNear);
  }
  StagePixel(kSunDir, s_kValues.m_afSunDirection, 1);
  StagePixel(kSunColor, s_kValues.m_afSunColor, 1);
  return true;
}

void QXWaterShader::RestoreTechnique(uint32_t techniqueID) {
  // The key comes from the last SetupTechnique, but the fixed test below uses the argument, so the
  // caller has to pass the same ID to both methods.
  const uint32_t key = m_uiCurrentKey;
  const uint32_t mode = GetMode(key);
  if (NiDX9RenderState* state = RenderState()) {
    state->SetCullMode(1);
    // The LOD switch is not asked here. Disabling a test that was never enabled does no harm, and
    // a switch changed since set-up cannot leave the test on.
    if (mode != kModeLOD) state->SetRenderState(D3DRS_STENCILENABLE, 0);
    if (mode >= 1 && mode <= 7) {
      state->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
      // ONE and ZERO make the source replace the target, which undoes the additive setting even if
      // blending is enabled again without a new blend function.
      SetBlendFunc(D3DBLEND_ONE, D3DBLEND_ZERO);
    }
    if (IsFixedTechnique(techniqueID)) {
      state->SetRenderState(D3DRS_ZWRITEENABLE, 1);
      state->SetRenderState(D3DRS_COLORWRITEENABLE, 7);
    }
  }
  // SetupGeometry binds one of these two, depending on the cube bit, and both are cleared here.
  // The reflection may be a render target, which must not stay bound for sampling while something
  // renders into it.
  if (key & kReflections) {
    Unbind(kReflectionSampler);
    Unbind(kCubeMapSampler);
  }
  if (ReadsDepthTexture(key)) Unbind(kDepthSampler);
  EndTechnique();
}

// Needs a successful SetupTechnique before it, since the stored key decides which constants,
// stencil states and samplers are set. A pass without geometry is ignored.
void QXWaterShader::SetupGeometry(QXRenderPass* pass) {
  if (pass == nullptr || pass->m_pGeometry == nullptr) return;
  const uint32_t key = m_uiCurrentKey;
  const uint32_t mode = GetMode(key);
  NiGeometry* geometry = pass->m_pGeometry;
  auto* property = NiDynamicCast<QXWaterShaderProperty>(pass->m_pShaderProperty);
  // Stands in when the property is missing, of another type or without material data. It must live
  // to the end of the method, because material may point to it.
  const WaterMaterialData defaults;
  const WaterMaterialData* material =
      property != nullptr && property->GetMaterialData() != nullptr ? property->GetMaterialData() : &defaults;
  const uint32_t flags = property != nullptr ? property->GetWaterFlags() : 0;
  const NiPoint3 offset = NiDX9Renderer::GetCameraOffset();
  // Transforms.
  const Matrix world = WorldMatrix(geometry->GetWorldTransform(), offset);
  // Vectors are rows here, so the world transform stands on the left and is applied first. The
  // product is used again for the screen-texture projection.
  const Matrix clip = world * ViewProjection();
  StageColumns(kModelViewProj, clip, 4);
  StageColumns(kWorldMat, world, 3);
  // Screen-texture projection: B x transpose(world x view-projection).
  if (mode == 0 || mode >= kModeUnderwater) {
    // Maps clip space to texture space. Row 0 gives 0.5x + 0.5w, so after division by w an x of -1
    // becomes 0 and an x of 1 becomes 1.
    static constexpr float kBias[4][4] = {{0.5f, 0, 0, 0.5f}, {0, 0.5f, 0, 0.5f}, {0, 0, 0.5f, 0.5f}, {0, 0, 0, 1}};
    float rows[16];
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) {
        // clip.m[k][c] has its indices swapped against a normal product, which is the transpose.
        // Each result row can then be applied to a position as one dot product.
        float sum = 0.0f;
        for (int c = 0; c < 4; ++c) sum += kBias[r][c] * clip.m[k][c];
        rows[r * 4 + k] = sum;
      }
    StagePixel(kTextureProj, rows, 4);
  }
  // 3, 4. Normal-map scroll and scale, fog.
  const float objectUV[4] = {(flags & QXWaterShaderProperty::kFlagObjectUVs) ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
  StageVertex(kObjectUV, objectUV, 1);
  StageVertex(kNormalsScroll0, material->m_normalsScroll0, 1);
  StageVertex(kNormalsScroll1, material->m_normalsScroll1, 1);
  const ShadowSceneNode* node = QXShaderManager::GetShadowSceneNode(0);
  const QXFogProperty* fog = node != nullptr ? node->GetFogProperty() : nullptr;
  const float fogStart = fog != nullptr ? fog->GetStartDistance() : 0.0f;
  const float fogEnd = fog != nullptr ? fog->GetEndDistance() : 0.0f;
  const float fogZ = fog != nullptr ? fog->GetFactor(0) : 0.0f;
  const float fogW = fog != nullptr ? fog->GetFactor(1) : 0.0f;
  // The fourth component carries a fog factor unrelated to the scale. Other constants below are
  // packed the same way, such as the material alpha in the near fog colour, so a component may not
  // be reused just because its constant's name does not suggest it.
  const float scale[4] = {material->m_uvScale[0], material->m_uvScale[1], material->m_uvScale[2], fogZ};
  StageVertex(kNormalsScale, scale, 1);
  // An empty fog range fogs nothing rather than divide by zero.
  const float k = fogEnd != fogStart ? 1.0f / (fogEnd - fogStart) : 0.0f;
  // With y the inverse range and x the start times y, distance * y - x runs from 0 at the start to
  // 1 at the end. A fog from 100 to 500 gives x = 0.25 and y = 0.0025, so distance 300 comes to
  // 0.5.
  const float fogParam[4] = {fogStart * k, k, material->m_aboveWaterFogAmount, material->m_aboveWaterFogFar};
  StageVertex(kVSFogParam, fogParam, 1);
  StagePixel(kFogParam, fogParam, 1);
  const NiColor nearColour = fog != nullptr ? fog->GetFogColor() : NiColor(0.0f, 0.0f, 0.0f);
  const NiColor farColour = fog != nullptr ? fog->GetFarColor() : NiColor(0.0f, 0.0f, 0.0f);
  const float fogNear[4] = {nearColour.r, nearColour.g, nearColour.b, material->m_alpha};
  const float fogFar[4] = {farColour.r, farColour.g, farColour.b, fogW};
  StageVertex(kVSFogNearColor, fogNear, 1);
  StagePixel(kFogNearColor, fogNear, 1);
  StageVertex(kVSFogFarColor, fogFar, 1);
  StagePixel(kFogFarColor, fogFar, 1);
  // Eye and colours.
  const NiCamera* camera = QXShaderManager::GetCurrentCamera();
  // Without a camera the eye falls back to the offset, and the relative position staged next
  // becomes zero.
  const NiPoint3 eye = camera != nullptr ? camera->GetWorldLocation() : offset;
  StageFour(kEyePos, eye.x - offset.x, eye.y - offset.y, eye.z - offset.z, 1.0f);
  const float* tint = s_kValues.m_afTint;
  const std::pair<uint32_t, const float*> colours[3] = {
      {kShallowColor, material->m_shallowColor}, {kDeepColor, material->m_deepColor},
      {kReflectionColor, material->m_reflectionColor}};
  // The tint scales all four components, alpha included: 0.8 under a tint of 0.5 is staged as 0.4.
  // The material itself keeps its own colours.
  for (const auto& [index, colour] : colours)
    StageFour(index, colour[0] * tint[0], colour[1] * tint[1], colour[2] * tint[2], colour[3] * tint[3]);
  // Material values.
  StageFour(kFresnelRI, material->m_fresnelAmount, fogZ, material->m_reflectionMagnitude,
            std::max(material->m_sunSpecularPower / 10.0f, 1.0f));
  StageFour(kBlendRadius, material->m_reflectionRadius, material->m_reflectionBrightness,
            material->m_displacementValue, 0.0f);
  // For a unit normal, w is the signed distance of the eye from the plane. It uses the eye before
  // the camera offset is taken away: normal (0, 0, 1), constant 100 and eye height 350 give 250.
  if (property != nullptr) {
    const NiPlane& plane = property->GetWaterPlane();
    const NiPoint3& n = plane.GetNormal();
    StageFour(kReflectPlane, n.x, n.y, n.z, n.Dot(eye) - plane.GetConstant());
  }
  const Matrix projection = Projection();
  StageFour(kProjData, projection.m[0][0], projection.m[1][1], 0.0f, 0.0f);
  StageFour(kVarAmounts, material->m_reflectionAmount, material->m_alpha, material->m_refractionMagnitude,
            material->m_noiseFalloff);
  StagePixel(kDepthControl, material->m_depth, 1);
  StageFour(kNormalsAmplitude, material->m_amplitudeScale[0], material->m_amplitudeScale[1],
            material->m_amplitudeScale[2], 0.0f);
  const float range = QXShaderManager::GetColorRange();
  StageFour(kWaterParams, material->m_sunSparkleMagnitude, material->m_simulatorDampener,
            material->m_underwaterFogAmount, range != 0.0f ? 1.0f / range : 0.0f);
  // Specular lights: light i of the pass fills slot i - 1 (light 0, the sun, is not drawn).
  if (mode >= 1 && mode <= 7) {
    // The count is the mode, the number the program was compiled for, and not the number of lights
    // in the pass.
    StageFour(kNumLights, float(mode), 0.0f, 0.0f, 0.0f);
    const int32_t positions = PixelRegister(kLightPos), lightColours = PixelRegister(kLightColor);
    const float brightLight = QXShaderManager::GetBrightLight() ? 0.0f : 1.0f;
    // Both limits apply. In mode 3 with five lights in the pass, lights 1 to 3 fill slots 0 to 2
    // and light 4 is left out.
    for (uint32_t i = 1; i <= mode && i < pass->m_ucLightCount && pass->m_ppLights != nullptr; ++i) {
      QXLight* light = pass->m_ppLights[i];
      NiLight* kit = light != nullptr ? light->GetLight() : nullptr;
      QX_ASSERT_FILE(kSourceName, light == nullptr || kit != nullptr,
                     "If the SSL is non-null, the NiLight should also be non-NULL.");
      // The null test must come first: kit is only non-null when light is, so the visibility call
      // never runs on a null light.
      if (kit == nullptr || light->GetVisibilityState() == QXLight::kCulled) continue;
      const NiPoint3& at = kit->GetWorldTranslate();
      // The factors multiply: fade 0.5, dimmer 0.8, a switch factor of 1 and a specular amount of
      // 0.5 give 0.2, so a diffuse channel of 1 is staged as 0.2.
      const float strength = light->GetFade() * kit->GetDimmer() * brightLight * material->m_specularAmount;
      const NiColor& diffuse = kit->GetDiffuseColor();
      const float position[4] = {at.x, at.y, at.z, kit->GetSpecularColor().r};
      const float colour[4] = {diffuse.r * strength, diffuse.g * strength, diffuse.b * strength, 0.0f};
      // Written straight into the staging array, because StagePixel takes a constant's number but
      // no slot within it. The last register touched is base + i - 1: light 3 at base 20 writes
      // register 22 and needs at least 23 registers.
      if (positions >= 0 && uint32_t(positions) + i <= kPixelStagingRegisters)
        std::memcpy(GetPixelStaging() + (positions + i - 1) * 4, position, sizeof(position));
      if (lightColours >= 0 && uint32_t(lightColours) + i <= kPixelStagingRegisters)
        std::memcpy(GetPixelStaging() + (lightColours + i - 1) * 4, colour, sizeof(colour));
    }
  }
  // Upload.
  CommitWaterConstants(key);
  // Stencil.
  const uint32_t stencilMask = property != nullptr ? property->GetStencilMask() : 0;
  if (NiDX9RenderState* state = RenderState()) {
    // Tested before the stencil mode, so a key with the displacement bit takes this branch in any
    // mode. It draws where every bit of the property's mask is set: with mask 0x80, where bit 7 is
    // set. Without a property the mask is 0 and every pixel passes.
    if (key & kDisplacement) {
      state->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
      state->SetRenderState(D3DRS_STENCILREF, 0xFF);
      state->SetRenderState(D3DRS_STENCILMASK, stencilMask);
      state->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
      state->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
      // The specular passes keep the stencil value, so drawing one light does not alter the test
      // for the next. Other modes count up each pixel they draw.
      state->SetRenderState(D3DRS_STENCILPASS, (mode >= 1 && mode <= 7) ? D3DSTENCILOP_KEEP : D3DSTENCILOP_INCR);
      state->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFF);
    } else if (mode == kModeStencil) {
      state->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
      state->SetRenderState(D3DRS_STENCILREF, 0xFF);
      // With a read mask of 0 both sides of the comparison are 0, so the test passes everywhere.
      state->SetRenderState(D3DRS_STENCILMASK, 0);
      state->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
      state->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
      state->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
      // Limits the replacement by 0xFF to the property's own bits. With mask 0x04 a stored 0x01
      // becomes 0x05, and without a property nothing is written.
      state->SetRenderState(D3DRS_STENCILWRITEMASK, stencilMask);
    } else {
      // Draws only where stencil bit 0 is clear: 0x04 passes and 0x05 does not. The operations all
      // keep the value, so no write mask is needed.
      state->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NOTEQUAL);
      state->SetRenderState(D3DRS_STENCILREF, 1);
      state->SetRenderState(D3DRS_STENCILMASK, 1);
      state->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
      state->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
      state->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    }
  }
  // Samplers.
  if (key & kReflections)
    Bind((key & kCubeMap) ? kCubeMapSampler : kReflectionSampler,
         ReflectionTexture(property != nullptr ? property->GetReflectionData() : nullptr), 0, 1);
  // Without an accumulator the texture is null, which Bind reports, leaving the stage unchanged.
  if (key & kRefractions) {
    const QXShaderAccumulator* accumulator = QXShaderManager::GetCurrentAccumulator();
    Bind(kRefractionSampler, accumulator != nullptr ? accumulator->GetRefractionTarget() : nullptr, 0, 1);
  }
  if (ReadsDepthTexture(key)) Bind(kDepthSampler, QXShaderManager::GetDepthTexture(), 0, 0);
  if (key & kDisplacement) {
    const WaterDisplacementData* displacement = property != nullptr ? property->GetDisplacementData() : nullptr;
    Bind(kDisplacementSampler, displacement != nullptr ? static_cast<NiTexture*>(displacement->m_spRenderTarget) : nullptr,
         3, 1);
  }
  const WaterNormalsData* normals = property != nullptr ? property->GetNormalsData() : nullptr;
  // No key bit guards the normal maps. A program that gives these samplers no stage relies on Bind
  // to skip them.
  for (uint32_t i = 0; i < 3; ++i)
    Bind(kNormals01Sampler + i, normals != nullptr ? static_cast<NiTexture*>(normals->m_aspNormalMaps[i]) : nullptr, 3, 6);
}

// --- Process-wide water values ----------------------------------------------------------

const float* QXWaterShader::GetWaterColorTint() { return s_kValues.m_afTint; }
// Copies four floats, so the caller's array must have at least that many. The getter returns the
// live storage, which shows later changes. A new tint takes effect at the next SetupGeometry.
void QXWaterShader::SetWaterColorTint(const float rgba[4]) { std::memcpy(s_kValues.m_afTint, rgba, 4 * sizeof(float)); }
const float* QXWaterShader::GetSunDirection() { return s_kValues.m_afSunDirection; }
// Copied as given, without normalising. The sun values are staged in SetupTechnique, so a change
// in the middle of a technique waits for the next one.
void QXWaterShader::SetSunDirection(const float direction[4]) {
  std::memcpy(s_kValues.m_afSunDirection, direction, 4 * sizeof(float));
}
const float* QXWaterShader::GetSunColor() { return s_kValues.m_afSunColor; }
void QXWaterShader::SetSunColor(const float rgba[4]) { std::memcpy(s_kValues.m_afSunColor, rgba, 4 * sizeof(float)); }
bool QXWaterShader::IsCameraUnderwater() { return s_kValues.m_bUnderwater; }
void QXWaterShader::SetCameraUnderwater(bool underwater) { s_kValues.m_bUnderwater = underwater; }
float QXWaterShader::GetUnderwaterDepth() { return s_kValues.m_fUnderwaterDepth; }
void QXWaterShader::SetUnderwaterDepth(float depth) { s_kValues.m_fUnderwaterDepth = depth; }
bool QXWaterShader::IsInterior() { return s_kValues.m_bInterior; }
void QXWaterShader::SetInterior(bool interior) { s_kValues.m_bInterior = interior; }
bool QXWaterShader::IsWaterDisplayOn() { return s_kValues.m_bDisplay; }
void QXWaterShader::SetWaterDisplay(bool on) { s_kValues.m_bDisplay = on; }
bool QXWaterShader::IsUtilityWater() { return s_kValues.m_bUtility; }
// Read in GetVertexDeclaration, so it must be set before the declaration is asked for.
void QXWaterShader::SetUtilityWater(bool on) { s_kValues.m_bUtility = on; }
bool QXWaterShader::IsLODWater() { return s_kValues.m_bLOD; }
// Read in SetupTechnique, where it keeps the stencil test from being enabled. It does not change
// the key or its mode.
void QXWaterShader::SetLODWater(bool on) { s_kValues.m_bLOD = on; }
