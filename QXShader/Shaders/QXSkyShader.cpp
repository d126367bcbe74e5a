/*
 * Draws the sky by turning a technique ID into one of twelve shader indices, setting the device
 * states for it, then staging constants and binding textures for one geometry at a time.
 * SetupTechnique stores the index in m_uiCurrentIndex, and SetupGeometry and RestoreTechnique read
 * it back, so SetupTechnique must succeed before either runs. SetupGeometry takes per-object
 * values from the pass's QXSkyShaderProperty and frame values from the process-wide colours, cloud
 * offsets and main camera, which static setters write. RestoreGeometry and RestoreTechnique put
 * blend and depth states back for whatever is drawn next.
 */
#include "QXShader/Shaders/QXSkyShader.h"

#include <cstring>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "QXCore/QXAssert.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXKitDeclaration.h"
#include "QXShader/Shaders/QXSkyShaderProperty.h"
#include "QXShader/Shaders/QXWaterShader.h"

const NiRTTI QXSkyShader::ms_RTTI("QXSkyShader", &QXShader::ms_RTTI);

using namespace QXShaderStaging;

namespace {

constexpr const char* kSourceName = "QXShader\\Shaders\\QXSkyShader";

// Set by the constructor and cleared by the destructor; the pointer does not own the shader.
QXSkyShader* s_pShader = nullptr;
float s_afSkyColors[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
float s_afCloudOffsets[QXSkyShader::kCloudLayerCount][2] = {};
// Holds no reference. Whoever sets it must replace it or set null before the camera goes away,
// because SetupGeometry reads its location in water reflections.
const NiCamera* s_pMainCamera = nullptr;

const char* const kVertexConstants[QXSkyShader::kVertexConstantCount] = {
    "WorldViewProj", "World", "BlendColor", "EyePosition", "TexCoordOff", "VParams"};
// Sizes count four-float registers and must agree with the counts SetupGeometry stages: BlendColor
// is 3, so it takes a twelve-float array.
constexpr uint32_t kVertexSizes[QXSkyShader::kVertexConstantCount] = {4, 3, 3, 1, 1, 1};
const char* const kSamplers[QXSkyShader::kSamplerCount] = {"BaseSampler", "BlendSampler", "NoiseGradSampler"};

enum VertexConstant : uint32_t {
  kWorldViewProj = 0, kWorld = 1, kBlendColor = 2, kEyePosition = 3, kTexCoordOff = 4, kVParams = 5,
};
enum PixelConstant : uint32_t { kPParams = 0 };
enum Sampler : uint32_t { kBaseSampler = 0, kBlendSampler = 1, kNoiseGradSampler = 2 };

// The macros of the twelve shader indices.
const char* const kMacros[QXSkyShader::kShaderCount][4] = {
    {"OCCLUSION"},
    {"TEX", "DITHER"},
    {"TEX", "MOONMASK"},
    {"HORIZFADE"},
    {"TEX", "CLOUDS"},
    {"TEX", "CLOUDS", "HORIZFADE"},
    {"TEX", "CLOUDS", "TEXLERP"},
    {"TEX", "CLOUDS", "HORIZFADE", "TEXLERP"},
    {"TEX", "CLOUDS", "TEXFADE"},
    {"TEX", "CLOUDS", "HORIZFADE", "TEXFADE"},
    {"TEX"},
    {"DITHER"},
};

// Null while there is no renderer, so callers test the result before they set a state.
NiDX9RenderState* RenderState() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer != nullptr ? renderer->GetRenderState() : nullptr;
}

// Direct3D 9 takes render states as 32-bit integers, so a float state such as the depth bias has
// to travel as its bit pattern: 1.0 becomes 0x3F800000, where a cast would give 1.
uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

// Wrap in both directions, filter 1, anisotropy 1; nothing for a missing texture or stage.
void BindStage(int32_t stage, NiTexture* texture) {
  if (stage < 0 || texture == nullptr) return;
  QXShader::SetSamplerTextureAndClampMode(static_cast<uint32_t>(stage), texture, 1, 3);
  QXShader::SetSamplerFilterMode(static_cast<uint32_t>(stage), 1);
}

NiTexture* OrDefault(NiTexture* texture, const char* name) {
  return texture != nullptr ? texture : QXShaderManager::GetDefaultTexture(name);
}

// SetupGeometry calls this after its last Stage call, since the upload works from the staged
// values.
void CommitSkyConstants(uint32_t index) {
  const ConstantTables tables = {QXSkyShader::kVertexConstantCount, &QXSkyShader::GetVertexConstantSize,
                                 QXSkyShader::kVertexConstantCount, QXSkyShader::kPixelConstantCount,
                                 &QXSkyShader::GetPixelConstantSize, false};
  CommitSpans(tables, index);
}

}  // namespace

QXSkyShader::QXSkyShader() : QXShader(kShaderType) {
  m_pDeclaration = CreateKitDeclaration({{0, 2}, {4, 3}, {5, 1}});
  for (uint32_t i = 0; i < 3; ++i) {
    float* colour = s_afSkyColors + i * 4;
    colour[0] = colour[1] = colour[2] = 0.0f;
    colour[3] = 1.0f;
  }
  s_pShader = this;
}

QXSkyShader::~QXSkyShader() {
  if (m_pDeclaration != nullptr) m_pDeclaration->Release();
  m_pDeclaration = nullptr;
  // A shader made later may already have taken the pointer, and that one must stay reachable.
  if (s_pShader == this) s_pShader = nullptr;
}

QXSkyShader* QXSkyShader::GetShader() { return s_pShader; }

// --- Names, macros, tables -------------------------------------------------------------

uint32_t QXSkyShader::GetShaderIndex(uint32_t techniqueID) {
  // The result is also the row of kMacros, so the two have to stay in step. A cloud ID plus 1 is
  // its underwater form: kCloudsLerp, 0x4A800064, gives 6, and 0x4A800065 gives 7, whose row adds
  // HORIZFADE.
  switch (techniqueID) {
    case 0x2u: return 0;
    case kSunGlare: return 1;
    case kMoonStarsMask: return 2;
    case kStars: return 3;
    case kClouds: return 4;
    case kClouds + 1: return 5;
    case kCloudsLerp: return 6;
    case kCloudsLerp + 1: return 7;
    case kCloudsFade: return 8;
    case kCloudsFade + 1: return 9;
    case kSkyTexture: return 10;
    case kSky: return 11;
    default: break;
  }
  QX_ASSERT_FILE(kSourceName, false, "QXSkyShader: bad technique ID");
  return 0;
}

uint32_t QXSkyShader::GetMacros(uint32_t index, D3DXMACRO* list) {
  uint32_t count = 0;
  if (index < kShaderCount) {
    // Rows with fewer than four macros are padded with null, which is skipped: index 0 yields
    // OCCLUSION alone and a count of 1. An index past the table yields just the closing pair.
    for (const char* macro : kMacros[index]) {
      if (macro != nullptr) list[count++] = {macro, ""};
    }
  }
  // The list needs room for kMaxMacros entries: row 7 fills four, and this pair is the fifth.
  list[count] = {nullptr, nullptr};
  return count;
}

const char* QXSkyShader::GetVertexConstantName(uint32_t index) {
  return index < kVertexConstantCount ? kVertexConstants[index]
                                      : "Add-your-constant-to-QXSkyShaderVertexConstants::GetString()";
}

const char* QXSkyShader::GetPixelConstantName(uint32_t index) {
  return index == kPParams ? "PParams" : "Add-your-constant-to-QXSkyShaderPixelConstants::GetString()";
}

const char* QXSkyShader::GetSamplerName(uint32_t index) {
  return index < kSamplerCount ? kSamplers[index] : "Add-your-constant-to-QXSkyShaderSamplers::GetString()";
}

uint32_t QXSkyShader::GetVertexConstantSize(uint32_t index) {
  return index < kVertexConstantCount ? kVertexSizes[index] : 0;
}

uint32_t QXSkyShader::GetPixelConstantSize(uint32_t index, uint32_t) { return index == kPParams ? 1 : 0; }

float QXSkyShader::GetDepthBiasFactor(uint32_t index) {
  if (index == 2) return 0.1f;
  return index >= 4 && index <= 10 ? 0.2f : 0.0f;
}

namespace {
// Both compile calls share this table, so the vertex and pixel programs of an index are built with
// the same macros.
const ProgramTables kSkyPrograms = {"Sky",
                                    QXSkyShader::kPackageVersion,
                                    &QXSkyShader::GetMacros,
                                    QXSkyShader::kMaxMacros,
                                    QXSkyShader::kVertexConstantCount,
                                    &QXSkyShader::GetVertexConstantName,
                                    &QXSkyShader::GetVertexConstantSize,
                                    QXSkyShader::kPixelConstantCount,
                                    &QXSkyShader::GetPixelConstantName,
                                    &QXSkyShader::GetPixelConstantSize,
                                    QXSkyShader::kSamplerCount,
                                    &QXSkyShader::GetSamplerName};
}  // namespace

const QXShaderStaging::ProgramTables& QXSkyShader::GetProgramTables() { return kSkyPrograms; }

void QXSkyShader::CreateVertexShader(uint32_t index) { CompileProgram(*this, true, index, kSkyPrograms); }

void QXSkyShader::CreatePixelShader(uint32_t index) { CompileProgram(*this, false, index, kSkyPrograms); }

// --- Set-up ------------------------------------------------------------------------------

bool QXSkyShader::SetupTechnique(uint32_t techniqueID) {
  const uint32_t index = GetShaderIndex(techniqueID);
  if (index >= kShaderCount) {
    QX_ASSERT_FILE(kSourceName, false, "Bad technique id.");
    return false;
  }
  // A failure leaves before m_uiCurrentIndex or any render state below is changed.
  if (!BeginTechnique(index, index)) return false;
  m_uiCurrentIndex = index;
  NiDX9RenderState* state = RenderState();
  if (state == nullptr) return true;
  switch (index) {
    case 0:
      state->SetRenderState(D3DRS_ZENABLE, 1);
      SetBlendFunc(D3DBLEND_ONE, D3DBLEND_ONE);
      // This pass adds nothing to the picture; it runs with the depth test on and colour writes
      // off.
      state->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
      break;
    case 1:
      state->SetRenderState(D3DRS_ZENABLE, 0);
      SetBlendFunc(D3DBLEND_SRCALPHA, D3DBLEND_ONE);
      break;
    case 2:
      state->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
      // Zero times source plus one times destination leaves the picture unchanged, so this pass
      // just lays down depth where the alpha test passes. It is the one index that keeps depth
      // writes on below.
      SetBlendFunc(D3DBLEND_ZERO, D3DBLEND_ONE);
      break;
    case 3:
      SetBlendFunc(D3DBLEND_SRCALPHA, D3DBLEND_ONE);
      break;
    default:
      SetBlendFunc(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
      break;
  }
  state->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(QXShaderManager::GetDepthBiasConstant() * GetDepthBiasFactor(index)));
  const int32_t noise = SamplerStage(kNoiseGradSampler);
  NiTexture* white = QXShaderManager::GetDefaultTexture("QXShader_WhiteNoiseMapSmall");
  if (noise >= 0 && white != nullptr) {
    QXShader::SetSamplerTextureAndClampMode(static_cast<uint32_t>(noise), white, 1, 3);
    QXShader::SetSamplerFilterMode(static_cast<uint32_t>(noise), 0);
  }
  state->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  state->SetRenderState(D3DRS_ZWRITEENABLE, index == 2 ? 1 : 0);
  return true;
}

void QXSkyShader::RestoreTechnique(uint32_t techniqueID) {
  if (NiDX9RenderState* state = RenderState()) {
    state->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    state->SetRenderState(D3DRS_ZENABLE, 1);
    state->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    SetBlendFunc(D3DBLEND_ONE, D3DBLEND_ZERO);
    if (techniqueID == kMoonStarsMask) state->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    // The depth bias and the occlusion pass's colour writes go back too, so
    // that the passes drawn after the sky are neither biased nor masked.
    state->SetRenderState(D3DRS_DEPTHBIAS, 0);
    if (m_uiCurrentIndex == 0) state->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  }
  EndTechnique();
}

void QXSkyShader::SetupGeometry(QXRenderPass* pass) {
  if (pass == nullptr || pass->m_pGeometry == nullptr) return;
  const uint32_t index = m_uiCurrentIndex;
  NiGeometry* geometry = pass->m_pGeometry;
  auto* property = NiDynamicCast<QXSkyShaderProperty>(pass->m_pShaderProperty);
  // Without a sky property the object counts as kTextured, so it gets black as its blend colour
  // and default textures below.
  const uint32_t type = property != nullptr ? property->GetObjectType() : QXSkyShaderProperty::kTextured;
  // World transform; in a water reflection the sky follows the reflection's camera.
  NiTransform transform = geometry->GetWorldTransform();
  const QXShaderAccumulator* accumulator = QXShaderManager::GetCurrentAccumulator();
  const NiCamera* viewCamera = QXShaderManager::GetCurrentCamera();
  // Moving the object by the difference between the two cameras keeps it in the same place
  // relative to the viewer. With the main camera at height 100, the reflection camera at -40 and a
  // dome at 100, the dome is drawn at -40.
  if (accumulator != nullptr && accumulator->m_bWaterReflectionView && s_pMainCamera != nullptr) {
    const NiCamera* camera = accumulator->GetAccumulationCamera() ? accumulator->GetAccumulationCamera() : viewCamera;
    if (camera != nullptr)
      transform.m_Translate = transform.m_Translate - s_pMainCamera->GetWorldLocation() + camera->GetWorldLocation();
  }
  // The world matrix and the eye position both use this one offset, so they stay in the same
  // space.
  const NiPoint3 offset = NiDX9Renderer::GetCameraOffset();
  const Matrix world = WorldMatrix(transform, offset);
  // Matrices.
  StageColumns(kWorldViewProj, world * ViewProjection(), 4);
  StageColumns(kWorld, world, 3);
  // Eye; under water the clouds' horizon follows the depth.
  const NiPoint3 eye = viewCamera != nullptr ? viewCamera->GetWorldLocation() : offset;
  float eyePosition[4] = {eye.x - offset.x, eye.y - offset.y, eye.z - offset.z, 1.0f};
  if (index == 5) eyePosition[2] = -QXWaterShader::GetUnderwaterDepth() / 7.0f;
  StageVertex(kEyePosition, eyePosition, 1);
  // 4, 5. Blend value and cloud offsets; the frame's sky brightness.
  const float range = QXShaderManager::GetColorRange();
  float parameters[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (type == QXSkyShaderProperty::kClouds && property != nullptr) {
    parameters[0] = property->GetBlendValue();
    // The fade technique shows a single texture. The blend value is the weight of the blend
    // texture, so when the base texture is shown it gets the rest: 0.25 becomes 0.75. With a
    // default base the blend texture is shown and 0.25 is kept.
    if ((index == 8 || index == 9) && !property->IsBaseDefault()) parameters[0] = 1.0f - property->GetBlendValue();
    // GetCloudOffset never answers null; a layer number past the table gives no shift.
    const float* cloud = GetCloudOffset(property->GetCloudLayer());
    const float offsets[4] = {cloud[0], cloud[1], 0.0f, 0.0f};
    StageVertex(kTexCoordOff, offsets, 1);
  }
  parameters[1] = (type == QXSkyShaderProperty::kSunGlare || type == QXSkyShaderProperty::kMoon)
                      ? 0.0f
                      : QXShaderManager::GetImageSpaceData().m_afData[7] * range;
  StagePixel(kPParams, parameters, 1);
  const float vertexParameters[4] = {range, 0.0f, 0.0f, 0.0f};
  StageVertex(kVParams, vertexParameters, 1);
  // Blend colour.
  float blend[12] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  // The dome fills all three registers with the sky colours. The branch below fills the first
  // register only, and kSkyBlack and kTextured keep black with alpha 1.
  if (type == QXSkyShaderProperty::kSkyDome) {
    std::memcpy(blend, s_afSkyColors, sizeof(blend));
  } else if (type <= QXSkyShaderProperty::kMoonStarsMask && type != QXSkyShaderProperty::kSkyBlack) {
    std::memcpy(blend, property != nullptr ? property->GetBlendColor() : blend, 4 * sizeof(float));
  }
  StageVertex(kBlendColor, blend, 3);
  // Upload.
  CommitSkyConstants(index);
  // Textures.
  NiTexture* base = property != nullptr ? property->GetBaseTexture() : nullptr;
  NiTexture* blendTexture = property != nullptr ? property->GetBlendTexture() : nullptr;
  if (index == 0 || index == 3) {
    BindStage(SamplerStage(kBaseSampler), OrDefault(base, "QXShader_DefHeightMap"));
  } else if (index == 8 || index == 9) {
    // This choice has to match the weight worked out for PParams above, or the texture would fade
    // in the wrong direction.
    NiTexture* texture = property != nullptr && property->IsBaseDefault() ? blendTexture : base;
    BindStage(0, OrDefault(texture, "QXShader_DefNormalMap"));
  } else if (index != 11) {
    BindStage(0, OrDefault(base, "QXShader_DefNormalMap"));
    // While no blend texture is set, the base takes its place and is blended with itself.
    if (index == 6 || index == 7) BindStage(SamplerStage(kBlendSampler), blendTexture != nullptr ? blendTexture : base);
  }
  // The sun and the moons add their light.
  if (type == 0 || type == QXSkyShaderProperty::kMoon) SetBlendFunc(D3DBLEND_SRCALPHA, D3DBLEND_ONE);
}

void QXSkyShader::RestoreGeometry(QXRenderPass* pass) {
  auto* property = pass != nullptr ? NiDynamicCast<QXSkyShaderProperty>(pass->m_pShaderProperty) : nullptr;
  const uint32_t type = property != nullptr ? property->GetObjectType() : QXSkyShaderProperty::kTextured;
  // kMoon is drawn with kSkyTexture, index 10, and this is the blend SetupTechnique chose for that
  // index. Without it the next object of the same technique would be added to the picture too.
  if (type == 0 || type == QXSkyShaderProperty::kMoon) SetBlendFunc(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
}

// --- Process-wide sky values ------------------------------------------------------------

const float* QXSkyShader::GetSkyColors() { return s_afSkyColors; }
void QXSkyShader::SetSkyColors(const float colours[12]) { std::memcpy(s_afSkyColors, colours, sizeof(s_afSkyColors)); }

const float* QXSkyShader::GetCloudOffset(uint32_t layer) {
  // Static, so the pointer handed out stays valid after the call.
  static const float kNone[2] = {0.0f, 0.0f};
  return layer < kCloudLayerCount ? s_afCloudOffsets[layer] : kNone;
}

void QXSkyShader::SetCloudOffset(uint32_t layer, float u, float v) {
  // Layer numbers are 16-bit and may run past 31; such a layer is ignored instead of being written
  // outside the table.
  if (layer >= kCloudLayerCount) return;
  s_afCloudOffsets[layer][0] = u;
  s_afCloudOffsets[layer][1] = v;
}

const NiCamera* QXSkyShader::GetMainCamera() { return s_pMainCamera; }
void QXSkyShader::SetMainCamera(const NiCamera* camera) { s_pMainCamera = camera; }
